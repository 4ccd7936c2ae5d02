#pragma once
// The settings the preferences sheet edits, and what changed on its OK.
// Colours are in the fixed colour order of DisplaySettings, which is also the
// bit order of the change set.

#include "DisplaySettings.h"

struct Preferences
{
    static constexpr int kColourCount = DisplaySettings::kColourCount;
    static constexpr int kDefaultFontSize = DisplaySettings::kDefaultFontSize;
    using Colours = DisplaySettings::Colours;

    static Colours defaultColours();

    bool promptSelCode = true;
    int defCode = 0; // encoding index 0-4
    // The whole-text run sends the lines of one paragraph as one.
    bool joinWrappedLines = false;
    bool memoryLookup = true;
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
