#pragma once
// The colours and the text size that every pane and comparison pane shows,
// with the defaults of a first start, and the text-size table. This is the one
// place those defaults are written; the stored settings and the preferences
// sheet take theirs from here.

#include <QColor>
#include <array>

struct DisplaySettings
{
    static constexpr int kColourCount = 7;
    static constexpr int kDefaultFontSize = 2;
    // The fixed colour order, which is also the bit order of a colour change
    // set: 0 OrgBk, 1 OrgText, 2 TransBk, 3 TransText, 4 RefBk, 5 RefOrg, 6 RefTrans.
    using Colours = std::array<QColor, kColourCount>;

    QColor orgBk = QColor(248, 248, 234);
    QColor orgText = QColor(0, 0, 0);
    QColor transBk = QColor(234, 238, 238);
    QColor transText = QColor(0, 0, 0);
    QColor refBk = QColor(234, 234, 238);
    QColor refOrg = QColor(96, 0, 96);
    QColor refTrans = QColor(0, 96, 0);
    int fontSize = kDefaultFontSize;

    Colours colours() const
    {
        return {orgBk, orgText, transBk, transText, refBk, refOrg, refTrans};
    }
    void setColours(const Colours& c)
    {
        orgBk = c[0];
        orgText = c[1];
        transBk = c[2];
        transText = c[3];
        refBk = c[4];
        refOrg = c[5];
        refTrans = c[6];
    }

    bool operator==(const DisplaySettings&) const = default;
};

namespace TextSize {

constexpr int kCount = 5;
// Character heights in twips for the indices 0 (largest) to 4 (smallest).
constexpr int kTwips[kCount] = {325, 280, 240, 205, 175};

// An index outside the table gives the medium size.
inline int twips(int index)
{
    return index >= 0 && index < kCount ? kTwips[index] : kTwips[DisplaySettings::kDefaultFontSize];
}
inline double points(int index)
{
    return twips(index) / 20.0;
}

} // namespace TextSize
