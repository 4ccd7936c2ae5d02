#pragma once
// Romanisation of kana, for Japanese words that no dictionary knows: a
// Chinese reader gets a pronounceable Latin form rather than kana.

#include <string>
#include <string_view>

namespace Kana {

bool isAllKana(std::u16string_view text);
std::u16string toHiragana(std::u16string_view text);
std::u16string romanized(std::u16string_view kana);

} // namespace Kana
