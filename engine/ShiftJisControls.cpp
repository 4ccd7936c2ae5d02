/*
 * Permutes three control codes in place through two parallel tables: a character found at one
 * position of the first becomes the one at the same position of the second.
 */
#include "ShiftJisControls.h"

#include <algorithm>
#include <array>

namespace ShiftJisControls {

namespace {

using Three = std::array<char16_t, 3>;

// The converter's character for byte 1A, 1C and 7F, in that order.
constexpr Three kConverter = {0x1C, 0x7F, 0x1A};
constexpr Three kOwn = {0x1A, 0x1C, 0x7F};

void exchange(char16_t* text, qsizetype length, const Three& from, const Three& to)
{
    // Each unit is looked up once: 0x1C from the converter becomes 0x1A and is not looked up
    // again, which would make it 0x7F.
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i] > 0x7F)
            continue;
        const auto at = std::find(from.begin(), from.end(), text[i]);
        if (at != from.end())
            text[i] = to[std::size_t(at - from.begin())];
    }
}

} // namespace

void fromConverter(char16_t* text, qsizetype length)
{
    exchange(text, length, kConverter, kOwn);
}

bool needsSwap(const char16_t* text, qsizetype length)
{
    return std::any_of(text, text + length, [](char16_t c) {
        return std::find(kOwn.begin(), kOwn.end(), c) != kOwn.end();
    });
}

void toConverter(char16_t* text, qsizetype length)
{
    exchange(text, length, kOwn, kConverter);
}

} // namespace ShiftJisControls
