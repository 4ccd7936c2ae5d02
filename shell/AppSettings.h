#pragma once
// The user's settings as the main frame keeps them between start-up and close.

#include <QColor>
#include <QRect>

struct AppSettings
{
    // "Option"
    bool promptSelCode = true;
    int defCode = 0;  // encoding index 0-2
    int fontSize = 2; // text-size index 0 (largest) - 4 (smallest)

    // "Settings": the window placement and bars.
    bool isNormal = true; // false: maximised
    QRect normalRect;     // the normal-state rectangle; invalid = the frame's own
    bool showToolBar = true;
    bool showStatusBar = true;
    bool toolBarText = true;

    // "Color"
    QColor orgBk = QColor(248, 248, 234);
    QColor orgText = QColor(0, 0, 0);
    QColor transBk = QColor(234, 238, 238);
    QColor transText = QColor(0, 0, 0);
    QColor refBk = QColor(234, 234, 238);
    QColor refOrg = QColor(96, 0, 96);
    QColor refTrans = QColor(0, 96, 0);

    bool operator==(const AppSettings&) const = default;
};
