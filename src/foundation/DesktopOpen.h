// Opening a file or folder with the desktop's default application. QtCore
// only, so that the file-information readers can use it as well.
#pragma once

#include <string>

// Starts the first desktop opener found on PATH ("xdg-open", "kfmclient" as
// "kfmclient exec", "gnome-open") detached, with the path as one argument and
// never through a shell. False when nothing exists under the path, when no
// opener is found or when starting it fails.
bool OpenFileWithDefaultProgram(const std::string& AFileName);
