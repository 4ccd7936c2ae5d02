/*
 * Proposes a code page for a save kind, the encodings open to it and the one to preselect, from
 * the arguments alone.
 */
#include "SaveKindRule.h"

SaveKindRule ApplyKindRule(int kind, int originalCodePage, int translationCodePage,
                           int comparisonCodePage, int direction)
{
    SaveKindRule rule;
    switch (kind) {
    case 0:
        rule.codePage = originalCodePage;
        rule.enabled = {true, true, true, true, true};
        break;
    case 1:
        rule.codePage = translationCodePage;
        // BIG5 opens to the translation for odd directions only.
        rule.enabled = {true, direction % 2 != 0, false, true, true};
        break;
    default:
        rule.codePage = comparisonCodePage == CodePage::Utf8 ? CodePage::Utf8 : CodePage::Gbk;
        rule.enabled = {true, false, false, true, false};
        break;
    }
    const int index = CodePage::toEncodingIndex(rule.codePage);
    // With no index or a disabled encoding the selection falls to GBK, while codePage keeps its
    // value.
    rule.selectedEncoding = index >= 0 && rule.enabled[size_t(index)] ? index : 0;
    return rule;
}
