#pragma once
// The settings the preferences sheet edits, and what changed on its OK.
// Colours are in the fixed colour order, which is also the bit order of the
// change set: 0 OrgBk, 1 OrgText, 2 TransBk, 3 TransText, 4 RefBk, 5 RefOrg,
// 6 RefTrans.

#include <QColor>
#include <array>

struct Preferences
{
    static constexpr int kColourCount = 7;
    static constexpr int kDefaultFontSize = 2;
    using Colours = std::array<QColor, kColourCount>;

    static Colours defaultColours();

    bool promptSelCode = true;
    int defCode = 0; // encoding index 0-2
    Colours colours = defaultColours();
    int fontSize = kDefaultFontSize; // text-size index 0 (largest) - 4 (smallest)

    bool operator==(const Preferences&) const = default;
};

// What the main frame applies after the sheet's OK: it copies the values, calls
// ApplyColours with colourMask when that is not 0 and ApplyTextSize when
// fontSizeChanged.
struct PreferenceChanges
{
    Preferences values;
    int colourMask = 0;
    bool fontSizeChanged = false;

    static PreferenceChanges between(const Preferences& before, const Preferences& after);
};
