#pragma once
// The font of the panes and the comparison pane: a Song face for Chinese
// text, not bold, at the height of the text-size table.

#include <QFont>

QFont PaneFont(int sizeIndex);
