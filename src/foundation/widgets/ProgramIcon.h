// The program's icon as windows of the library show it.
#pragma once

#include <QIcon>

// The application's window icon; the style's computer icon while the program has
// set none, so that a window meant to show the program's icon never shows a gap.
QIcon ProgramIcon();
