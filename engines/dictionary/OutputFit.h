#pragma once
// Makes a translation fit the room the caller gives: long words abbreviated
// first, then the text cut at a word and marked with an ellipsis. A sentence
// never fails for lack of room.

#include <string>

namespace OutputFit {

// room counts units without the terminator; the result is at most room units
// and never splits a surrogate pair.
std::u16string fitted(std::u16string text, size_t room);

} // namespace OutputFit
