#pragma once
// Where the main frame opens when the store remembers no placement.

#include <QRect>

// Centred on the screen's available area, at a share of it that leaves the
// desktop visible around the window, and never smaller than the frame needs
// (unless the screen itself is smaller).
QRect firstStartRect(const QRect& available);
