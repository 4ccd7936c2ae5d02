#pragma once
// Which encodings a save kind allows and which one the save dialog shows for
// it. Kinds: 0 original, 1 translation, 2 comparison.

#include <array>

struct SaveKindRule
{
    int codePage = 936;            // the code page the kind proposes
    std::array<bool, 3> enabled{}; // by encoding index: GBK, BIG5, SHIFT-JIS
    int selectedEncoding = 0;      // the proposed one, or GBK when that is disabled
};

// direction: the document window's direction index (odd = Traditional Chinese).
SaveKindRule ApplyKindRule(int kind, int originalCodePage, int translationCodePage, int direction);
