#pragma once
// Stretches of a sentence that are not language but names: paths, addresses,
// options, versions, file names, identifiers, acronyms. They go into the
// translation unchanged, and no full-width mark replaces a dot, slash or
// hyphen inside them.

#include <string_view>
#include <vector>

namespace TechnicalSpans {

struct Span
{
    size_t start;
    size_t end; // one past the last unit
};

// The technical stretches of an English sentence, in order.
std::vector<Span> inEnglish(std::u16string_view text);
// In Chinese or Japanese text every run of ASCII with a letter or digit is
// already in its target form; the runs, without enclosing punctuation.
std::vector<Span> asciiRuns(std::u16string_view text);
// The length of a leading section number with its blanks ("1.2.7. ", "A.4. "), or 0.
size_t sectionNumber(std::u16string_view text);
// A command line or shell session rather than prose: it is kept as a whole.
bool looksLikeCode(std::u16string_view text);

} // namespace TechnicalSpans
