// The one door through which the program hands a web address to the desktop's
// browser. A test installs a runner that records the address instead.
#pragma once

#include <functional>
#include <string>

#include "foundation/widgets/ModalSeam.h"

// Opens AURL; true when the desktop accepted it.
using TURLRunner = std::function<bool(const std::string& AURL)>;

// Runs AURL through the installed runner; the default asks QDesktopServices.
bool OpenURL(const std::string& AURL);

// Installs a runner (an empty one restores the desktop) and returns the previous one.
TURLRunner SetURLRunner(TURLRunner ARunner);
using TScopedURLRunner = TScopedHook<TURLRunner, SetURLRunner>;
