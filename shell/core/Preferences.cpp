/*
 * Finds which display settings an edit changed, so that only those need applying.
 */
#include "Preferences.h"

Preferences::Colours Preferences::defaultColours()
{
    return DisplaySettings().colours();
}

PreferenceChanges PreferenceChanges::between(const Preferences& before, const Preferences& after)
{
    PreferenceChanges changes;
    changes.values = after;
    for (int i = 0; i < Preferences::kColourCount; ++i) {
        // Alpha is ignored; a change in colour 2 alone gives mask 4.
        if (before.colours[i].rgb() != after.colours[i].rgb())
            changes.colourMask |= 1 << i;
    }
    changes.fontSizeChanged = before.fontSize != after.fontSize;
    return changes;
}
