#include "OutputFit.h"

#include "TextUnits.h"

using namespace TextUnits;

namespace {

constexpr size_t kAbbreviated = 3; // letters kept before the point

// The longest run of ASCII letters longer than an abbreviation, as [start, end).
bool longestWord(const std::u16string& text, size_t& start, size_t& end)
{
    size_t best = kAbbreviated + 1;
    bool found = false;
    for (size_t i = 0; i < text.size();) {
        if (!isAsciiLetter(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && isAsciiLetter(text[j]))
            ++j;
        if (j - i > best) {
            best = j - i;
            start = i;
            end = j;
            found = true;
        }
        i = j;
    }
    return found;
}

size_t safeCut(const std::u16string& text, size_t at)
{
    if (at > 0 && at < text.size() && isLowSurrogate(text[at]) && isHighSurrogate(text[at - 1]))
        --at;
    return at;
}

} // namespace

namespace OutputFit {

std::u16string fitted(std::u16string text, size_t room)
{
    while (!text.empty() && isSpace(text.back()) && text.size() > room)
        text.pop_back();
    if (text.size() <= room)
        return text;
    size_t start = 0;
    size_t end = 0;
    while (text.size() > room && longestWord(text, start, end))
        text = text.substr(0, start + kAbbreviated) + u'.' + text.substr(end);
    if (text.size() <= room)
        return text;
    if (room == 0)
        return {};
    // Cut at the last word or character boundary that leaves room for the mark.
    size_t cut = safeCut(text, room - 1);
    const size_t space = text.rfind(u' ', cut);
    if (space != std::u16string::npos && space > 0 && space + 8 > cut)
        cut = space;
    text.resize(cut);
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
    text += u'…';
    return text;
}

} // namespace OutputFit
