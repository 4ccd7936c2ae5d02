#pragma once
// The user's settings as the main frame keeps them between start-up and close.
// The colours ("Color") and the text size ("Option"/"FontSize") are the
// display settings, defaults included.

#include "DisplaySettings.h"

#include <QRect>

struct AppSettings : DisplaySettings
{
    // "Option"
    bool promptSelCode = true;
    int defCode = 0; // encoding index 0-4
    bool joinWrappedLines = false;
    bool memoryLookup = true; // runs look sentences up in the translation memory first

    // "Settings": the window placement and bars.
    bool isNormal = true; // false: maximised
    QRect normalRect;     // the normal-state rectangle; invalid = the frame's own
    bool showToolBar = true;
    bool showStatusBar = true;
    bool toolBarText = true;

    DisplaySettings& display() { return *this; }
    const DisplaySettings& display() const { return *this; }

    bool operator==(const AppSettings&) const = default;
};
