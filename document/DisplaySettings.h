#pragma once
// The colours and the text size that every pane and comparison pane shows,
// with the defaults of a first start, and the text-size table.

#include <QColor>

struct DisplaySettings
{
    QColor orgBk = QColor(248, 248, 234);
    QColor orgText = QColor(0, 0, 0);
    QColor transBk = QColor(234, 238, 238);
    QColor transText = QColor(0, 0, 0);
    QColor refBk = QColor(234, 234, 238);
    QColor refOrg = QColor(96, 0, 96);
    QColor refTrans = QColor(0, 96, 0);
    int fontSize = 2;
};

namespace TextSize {

constexpr int kCount = 5;
// Character heights in twips for the indices 0 (largest) to 4 (smallest).
constexpr int kTwips[kCount] = {325, 280, 240, 205, 175};

// An index outside the table gives the medium size.
inline int twips(int index)
{
    return index >= 0 && index < kCount ? kTwips[index] : kTwips[2];
}
inline double points(int index)
{
    return twips(index) / 20.0;
}

} // namespace TextSize
