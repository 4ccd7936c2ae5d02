/*
 * Supplies the default colours and works out which preferences differ between two sets.
 */
#include "Preferences.h"

Preferences::Colours Preferences::defaultColours()
{
    return {QColor(248, 248, 234), QColor(0, 0, 0),   QColor(234, 238, 238), QColor(0, 0, 0),
            QColor(234, 234, 238), QColor(96, 0, 96), QColor(0, 96, 0)};
}

PreferenceChanges PreferenceChanges::between(const Preferences& before, const Preferences& after)
{
    PreferenceChanges changes;
    changes.values = after;
    for (int i = 0; i < Preferences::kColourCount; ++i) {
        // Compares RGB without alpha; changes in colours 0 and 2 give 1 + 4 = mask 5.
        if (before.colours[i].rgb() != after.colours[i].rgb())
            changes.colourMask |= 1 << i;
    }
    changes.fontSizeChanged = before.fontSize != after.fontSize;
    return changes;
}
