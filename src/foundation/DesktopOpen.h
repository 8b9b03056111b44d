// Opening a file or folder with the desktop's default application. QtCore
// only, so that the file-information readers can use it as well.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/ScopedHook.h"

// Starts the first desktop opener found on PATH ("xdg-open", "kfmclient" as
// "kfmclient exec", "gnome-open") detached, with the path as one argument and
// never through a shell; a path that is not UTF-8 goes as its file:// address
// (FileURLOfPath), which the openers take as well. False when nothing exists
// under the path, when no opener is found or when starting it fails. An
// installed runner takes the whole call instead.
bool OpenFileWithDefaultProgram(const std::string& AFileName);

// The file:// address of a path, made from the path's bytes: every byte but the unreserved
// ones (letters, digits, "-", ".", "_", "~") and "/" percent-encoded, so a name that is not
// UTF-8 keeps its bytes ("caf\xE9" gives "file:///caf%E9"). A relative path is taken from
// the working folder first. An empty path, or a relative one while the working folder
// cannot be read (it was removed), gives "file://", an address of no file.
std::string FileURLOfPath(const std::string& APath);
// The path of a "file:" address whose host is empty or "localhost": the percent-encoding
// decoded to bytes, whatever they are, without query and fragment. False for any other
// address.
bool PathOfFileURL(std::string_view AURL, std::string& APath);

// Opens AFileName; true when it was started. A test installs one that records.
using TDefaultProgramRunner = std::function<bool(const std::string& AFileName)>;

// Installs a runner (an empty one restores the desktop openers) and returns the previous one.
TDefaultProgramRunner SetDefaultProgramRunner(TDefaultProgramRunner ARunner);
using TScopedDefaultProgramRunner = TScopedHook<TDefaultProgramRunner, SetDefaultProgramRunner>;
