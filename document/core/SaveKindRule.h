#pragma once
// Which encodings a save kind allows and which one the save dialog shows for
// it. Kinds: 0 original, 1 translation, 2 comparison.

#include "CodePage.h"

#include <array>

struct SaveKindRule
{
    int codePage = 936; // the code page the kind proposes
    // By encoding index: GBK, BIG5, SHIFT-JIS, UTF-8, UTF-16. The two Unicode
    // ones hold any text, so they are open to the original and the
    // translation; the comparison may also be UTF-8.
    std::array<bool, CodePage::kEncodingCount> enabled{};
    int selectedEncoding = 0; // the proposed one, or GBK when that is disabled
};

// direction: the document window's direction index (odd = Traditional Chinese).
SaveKindRule ApplyKindRule(int kind, int originalCodePage, int translationCodePage,
                           int comparisonCodePage, int direction);
