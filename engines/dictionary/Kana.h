#pragma once
// Romanisation of kana, for Japanese words that no dictionary knows: a
// Chinese reader gets a pronounceable Latin form rather than kana.

#include <string>
#include <string_view>

namespace Kana {

// Half-width katakana and punctuation (U+FF61-U+FF9F) in their full-width
// forms, a voiced or semi-voiced mark joined to the kana before it, as NFKC
// does for that block; everything else unchanged. A mark with nothing to join
// becomes the spacing mark.
std::u16string foldHalfWidth(std::u16string_view text);

bool isAllKana(std::u16string_view text);
std::u16string toHiragana(std::u16string_view text);
std::u16string romanized(std::u16string_view kana);

} // namespace Kana
