// Opening a file or folder with the desktop's default application. QtCore
// only, so that the file-information readers can use it as well.
#pragma once

#include <functional>
#include <string>

#include "foundation/ScopedHook.h"

// Starts the first desktop opener found on PATH ("xdg-open", "kfmclient" as
// "kfmclient exec", "gnome-open") detached, with the path as one argument and
// never through a shell. False when nothing exists under the path, when no
// opener is found or when starting it fails. An installed runner takes the
// whole call instead.
bool OpenFileWithDefaultProgram(const std::string& AFileName);

// Opens AFileName; true when it was started. A test installs one that records.
using TDefaultProgramRunner = std::function<bool(const std::string& AFileName)>;

// Installs a runner (an empty one restores the desktop openers) and returns the previous one.
TDefaultProgramRunner SetDefaultProgramRunner(TDefaultProgramRunner ARunner);
using TScopedDefaultProgramRunner = TScopedHook<TDefaultProgramRunner, SetDefaultProgramRunner>;
