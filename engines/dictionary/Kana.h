#pragma once
// Romanisation of kana, for Japanese words that no dictionary knows: a
// Chinese reader gets a pronounceable Latin form rather than kana.

#include <string>
#include <string_view>

namespace Kana {

// Half-width katakana and punctuation (U+FF61-U+FF9F) in their full-width
// forms, a voiced or semi-voiced mark joined to the kana before it, as NFKC
// does for that block; a combining voiced or semi-voiced mark (U+3099,
// U+309A) joined to the kana before it, as NFC does (text from some systems
// comes decomposed); full-width digits as ASCII ones, so that a number stays
// whole ("２００人" came out as "二十零人"); everything else unchanged. A half-width mark with
// nothing to join becomes the spacing mark, a combining one stays.
std::u16string foldWidths(std::u16string_view text);

bool isAllKana(std::u16string_view text);
std::u16string toHiragana(std::u16string_view text);
std::u16string romanized(std::u16string_view kana);

} // namespace Kana
