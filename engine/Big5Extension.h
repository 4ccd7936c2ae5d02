#pragma once
// BIG5 codes C6A1-C7FC: the extension (circled and bracketed numbers, small
// roman numerals, radicals, kana, iteration marks, Cyrillic) that Taiwanese
// files use. The code-page converter maps these codes to the private-use
// characters U+F6B1-U+F7A9 of the user-defined area; here they are moved to
// the characters they stand for and back, in place.

#include <QtGlobal>

namespace Big5Extension {

constexpr int kCodeCount = 249;

// After decoding BIG5: private-use characters of the extension become theirs.
void fromPrivateUse(char16_t* text, qsizetype length);
// Before encoding BIG5: true when text holds a character of the extension
// that the code page has no code of its own for.
bool needsPrivateUse(const char16_t* text, qsizetype length);
// Those characters become the private-use ones the converter encodes as
// C6A1-C7FC.
void toPrivateUse(char16_t* text, qsizetype length);

} // namespace Big5Extension
