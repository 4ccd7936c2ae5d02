#pragma once
// Message boxes size themselves to their text; a short text under a long
// caption leaves the window manager to cut the caption. This widens the box.

class QMessageBox;

// Makes the box at least as wide as its caption needs, decorations included.
void reserveTitleWidth(QMessageBox& box);
