#include "OutputFit.h"

#include "TextUnits.h"

#include <algorithm>
#include <vector>

using namespace TextUnits;

namespace {

constexpr size_t kAbbreviated = 3; // letters kept before the point

struct Word
{
    size_t start;
    size_t end;
};

// Runs of ASCII letters longer than an abbreviation, in text order.
std::vector<Word> longWords(const std::u16string& text)
{
    std::vector<Word> words;
    for (size_t i = 0; i < text.size();) {
        if (!isAsciiLetter(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && isAsciiLetter(text[j]))
            ++j;
        if (j - i > kAbbreviated + 1)
            words.push_back({i, j});
        i = j;
    }
    return words;
}

// Abbreviates the longest words first (the earlier of two as long) until the
// text fits or none is left; an abbreviation leaves the other words as they
// were, so the order can be chosen once and the text rebuilt in one pass.
std::u16string abbreviated(const std::u16string& text, size_t room)
{
    std::vector<Word> words = longWords(text);
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.end - a.start > b.end - b.start;
    });
    size_t size = text.size();
    size_t taken = 0;
    while (size > room && taken < words.size()) {
        size -= words[taken].end - words[taken].start - (kAbbreviated + 1);
        ++taken;
    }
    words.resize(taken);
    std::sort(words.begin(), words.end(),
              [](const Word& a, const Word& b) { return a.start < b.start; });
    std::u16string out;
    out.reserve(size);
    size_t at = 0;
    for (const Word& w : words) {
        out.append(text, at, w.start + kAbbreviated - at);
        out += u'.';
        at = w.end;
    }
    out.append(text, at, std::u16string::npos);
    return out;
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
    text = abbreviated(text, room);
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
