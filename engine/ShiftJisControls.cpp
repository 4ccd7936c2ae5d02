#include "ShiftJisControls.h"

#include <algorithm>

namespace ShiftJisControls {

namespace {

bool isSwapped(char16_t c)
{
    return c == 0x1A || c == 0x1C || c == 0x7F;
}

} // namespace

void fromConverter(char16_t* text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        switch (text[i]) {
        case 0x1C:
            text[i] = 0x1A;
            break;
        case 0x7F:
            text[i] = 0x1C;
            break;
        case 0x1A:
            text[i] = 0x7F;
            break;
        default:
            break;
        }
    }
}

bool needsSwap(const char16_t* text, qsizetype length)
{
    return std::any_of(text, text + length, isSwapped);
}

void toConverter(char16_t* text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        switch (text[i]) {
        case 0x1A:
            text[i] = 0x1C;
            break;
        case 0x1C:
            text[i] = 0x7F;
            break;
        case 0x7F:
            text[i] = 0x1A;
            break;
        default:
            break;
        }
    }
}

} // namespace ShiftJisControls
