// Keyboard access to a window's menu bar beyond Qt's own: the menus carry no
// mnemonics, so Alt+letter opens none of them.
#pragma once

class QMenuBar;

// F10 in the bar's window opens its first shown menu, as on the desktop; the
// arrow keys then move between the menus. Alt alone keeps Qt's behaviour.
void AddFirstMenuKey(QMenuBar* AMenuBar);
