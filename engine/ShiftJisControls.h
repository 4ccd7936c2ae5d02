#pragma once
// The SHIFT-JIS converter follows old IBM machines in three control codes:
// byte 1A is U+001C there, 1C is U+007F and 7F is U+001A, so the end-of-file
// mark of a DOS text became a file separator in any other encoding. Here
// each is moved to the character of its own byte value and back, in place.

#include <QtGlobal>

namespace ShiftJisControls {

// After decoding: the converter's characters become those of their bytes.
void fromConverter(char16_t* text, qsizetype length);
// Before encoding: true when text holds one of the three.
bool needsSwap(const char16_t* text, qsizetype length);
// They become the characters the converter encodes as their bytes.
void toConverter(char16_t* text, qsizetype length);

} // namespace ShiftJisControls
