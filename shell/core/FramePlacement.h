#pragma once
// Where the main frame opens when the store remembers no placement.

#include <QRect>

// Centred on the screen's available area, at a share of it that leaves the
// desktop visible around the window, and never smaller than the frame needs
// (unless the screen itself is smaller).
QRect firstStartRect(const QRect& available);

// A remembered placement brought into the available area: no larger than it,
// and moved inside it, so that a window kept for a screen that is gone or was
// larger (or a damaged setting) does not open out of reach.
QRect keptOnScreen(const QRect& wanted, const QRect& available);
