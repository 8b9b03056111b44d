// A test hook (a runner that stands in for a dialog or an outside program)
// installed for the lifetime of a scope.
#pragma once

#include <utility>

// Installs a hook through ASet for its lifetime, then puts the previous one back.
template <typename THook, THook (*ASet)(THook)>
class TScopedHook {
 public:
  explicit TScopedHook(THook AHook) : FPrevious(ASet(std::move(AHook))) {}
  ~TScopedHook() { ASet(std::move(FPrevious)); }
  TScopedHook(const TScopedHook&) = delete;
  TScopedHook& operator=(const TScopedHook&) = delete;

 private:
  THook FPrevious;
};
