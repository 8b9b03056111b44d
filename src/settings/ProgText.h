// Captions given to the settings façade as a program text number N, which
// stands for entry 938 + N of the text table, or as no number at all.
#pragma once

#include <cstdint>
#include <optional>

class TProgText {
 public:
  TProgText() = default;  // no number
  explicit TProgText(int32_t ANumber) : FNumber(ANumber) {}
  bool IsNumber() const { return FNumber.has_value(); }
  int32_t Number() const { return FNumber.value_or(-1); }

 private:
  std::optional<int32_t> FNumber;
};

inline TProgText ProgText(int32_t ANumber) {
  return TProgText(ANumber);
}

// The number, or -1 without one.
int32_t VariantToTextNumber(const TProgText& AText);
// 938 + the number, or -1 without one (and for a number whose entry would
// lie beyond the 32-bit range).
int32_t ProgTextIndex(const TProgText& AText);
