#include "TechnicalSpans.h"

#include "TextUnits.h"

#include <algorithm>

using namespace TextUnits;

namespace {

using TechnicalSpans::Span;

bool isPrintableAscii(char16_t c)
{
    return c > 0x20 && c < 0x7F;
}

constexpr std::u16string_view kLeading = u"([{<\"'`";
constexpr std::u16string_view kTrailing = u".,;:!?)]}>\"'`";

// Latin abbreviations are words of the sentence, not names.
bool isLatinAbbreviation(std::u16string_view t)
{
    // The final point is absent because forEachRun has stripped it. Without this list "e.g" would
    // pass as a name through its inner point.
    return t == u"e.g" || t == u"i.e" || t == u"E.g" || t == u"I.e" || t == u"etc" || t == u"a.m" ||
           t == u"p.m";
}

bool isTechnical(std::u16string_view t)
{
    if (std::none_of(t.begin(), t.end(), isAsciiAlnum) || isLatinAbbreviation(t))
        return false;
    // One of these anywhere is enough, as in "/etc" or "foo_bar".
    for (std::u16string_view mark :
         {u"/", u"@", u"::", u"_", u"#", u"$", u"=", u"~", u"\\", u"|", u"<", u">", u"*", u"%"})
        if (t.find(mark) != std::u16string_view::npos)
            return true;
    if (t.size() >= 2 && t[0] == u'-' && (isAsciiAlnum(t[1]) || t[1] == u'-'))
        return true;
    // The mark must stand between letters or digits: "foo.txt" and "12:30" qualify, "g++" does
    // not.
    for (size_t i = 1; i + 1 < t.size(); ++i)
        if ((t[i] == u'.' || t[i] == u':' || t[i] == u'+') && isAsciiAlnum(t[i - 1]) &&
            isAsciiAlnum(t[i + 1]))
            return true;
    // Names written in mixed case ("NotAutomatic", "FreeDOS", "Pin-Priority").
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i] >= u'A' && t[i] <= u'Z' &&
            ((t[i - 1] >= u'a' && t[i - 1] <= u'z') || (t[i - 1] == u'-' && i >= 2)))
            return true;
    const bool digits = std::any_of(t.begin(), t.end(), isAsciiDigit);
    const bool letters = std::any_of(t.begin(), t.end(), isAsciiLetter);
    if (digits && letters)
        return true; // x86-64, ext4, i386, PKCS#12
    int capitals = 0;
    bool allCaps = t.size() >= 2;
    for (char16_t c : t) {
        if (c >= u'A' && c <= u'Z')
            ++capitals;
        else if (!isAsciiDigit(c) && c != u'-' && c != u'&')
            allCaps = false;
    }
    // "GNU" and "AT&T" qualify. "2024" also leaves allCaps true, so the count of capitals is what
    // rejects it.
    return allCaps && capitals >= 2;
}

// Printable ASCII, and the accented Latin letters that belong to its words.
bool isRunUnit(char16_t c)
{
    return isPrintableAscii(c) || isLatinLetter(c) || isCombiningMark(c);
}

// Calls f(start, end) for each run of printable ASCII, its enclosing marks removed.
template <typename F> void forEachRun(std::u16string_view text, F f)
{
    size_t i = 0;
    while (i < text.size()) {
        if (!isRunUnit(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && isRunUnit(text[j]))
            ++j;
        size_t a = i;
        size_t b = j;
        while (a < b && kLeading.find(text[a]) != std::u16string_view::npos)
            ++a;
        while (b > a && kTrailing.find(text[b - 1]) != std::u16string_view::npos)
            --b;
        // A closing bracket that opened inside the run belongs to it: "foo(1)".
        while (b < j && (text[b] == u')' || text[b] == u']') &&
               text.substr(a, b - a).find(text[b] == u')' ? u'(' : u'[') !=
                   std::u16string_view::npos)
            ++b;
        if (a < b)
            f(a, b);
        i = j;
    }
}

// Inline code between a pair of backticks ("`git blame`"), the backticks
// included; an unpaired last backtick opens nothing.
std::vector<Span> backtickSpans(std::u16string_view text)
{
    std::vector<Span> spans;
    size_t from = 0;
    for (;;) {
        const size_t open = text.find(u'`', from);
        if (open == std::u16string_view::npos)
            break;
        size_t close = text.find(u'`', open + 1);
        // Old GNU quoting closes with an apostrophe: "See `help declare'." The first
        // apostrophe that is not inside a word closes it when it ends the quote; one that
        // opens a quote of its own ("`echo 'a b'`") leaves the close to the backtick.
        for (size_t q = text.find(u'\'', open + 1); q != std::u16string_view::npos && q < close;
             q = text.find(u'\'', q + 1)) {
            const char16_t before = text[q - 1];
            const char16_t after = q + 1 < text.size() ? text[q + 1] : u' ';
            if (isAsciiLetter(before) && isAsciiLetter(after))
                continue; // "don't"
            if (q > open + 1 &&
                (after == u' ' || after == u'.' || after == u',' || after == u':' ||
                 after == u';' || after == u')' || after == u'\t' || q + 1 == text.size()))
                close = q;
            break;
        }
        if (close == std::u16string_view::npos)
            break;
        if (close > open + 1)
            spans.push_back({open, close + 1});
        from = close + 1;
    }
    return spans;
}

// How often two plain words (letters only, the second perhaps ending a
// clause) follow each other with one blank between, outside the spans: prose
// has many such pairs ("to see it"), a command line few ("export PATH=`pwd`").
int wordPairsOutside(std::u16string_view text, const std::vector<Span>& spans)
{
    int pairs = 0;
    bool lastPlain = false; // the token before the blank was a plain word
    size_t next = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (next < spans.size() && i >= spans[next].start) {
            i = spans[next++].end;
            lastPlain = false;
            continue;
        }
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && !isSpace(text[j]) &&
               !(next < spans.size() && j >= spans[next].start))
            ++j;
        size_t letters = i;
        while (letters < j && isAsciiLetter(text[letters]))
            ++letters;
        const bool word = letters - i >= 2;
        const bool closes = letters + 1 == j && std::u16string_view(u".,;:!?").find(
                                                    text[letters]) != std::u16string_view::npos;
        const bool plain = word && (letters == j || closes);
        const bool oneBlank = i > 0 && text[i - 1] == u' ' && (i < 2 || !isSpace(text[i - 2]));
        if (plain && lastPlain && oneBlank)
            ++pairs;
        lastPlain = plain && !closes && j < text.size() && isSpace(text[j]);
        i = j;
    }
    return pairs;
}

} // namespace

namespace TechnicalSpans {

std::vector<Span> inEnglish(std::u16string_view text)
{
    const std::vector<Span> code = backtickSpans(text);
    std::vector<Span> spans;
    size_t next = 0;
    forEachRun(text, [&](size_t a, size_t b) {
        while (next < code.size() && code[next].end <= a)
            ++next;
        if (next < code.size() && code[next].start < b) {
            // Inside inline code or across it: the code's span is the one.
            if (spans.empty() || spans.back().start != code[next].start)
                spans.push_back(code[next]);
            return;
        }
        if (isTechnical(text.substr(a, b - a)))
            spans.push_back({a, b});
    });
    return spans;
}

// For text where ASCII itself stands out: "Linux" is a span here, though inEnglish passes over it.
std::vector<Span> asciiRuns(std::u16string_view text)
{
    std::vector<Span> spans;
    forEachRun(text, [&](size_t a, size_t b) {
        const std::u16string_view t = text.substr(a, b - a);
        if (std::any_of(t.begin(), t.end(), isAsciiAlnum))
            spans.push_back({a, b});
    });
    return spans;
}

// Returns the offset of the text after a leading section number and its blanks, or 0 when there is
// none. Each part is a run of digits or one capital, followed by a point: "2.1. Intro" gives 5.
size_t sectionNumber(std::u16string_view t)
{
    size_t i = 0;
    size_t end = 0; // after the last point taken
    while (i < t.size()) {
        const size_t start = i;
        while (i < t.size() && isAsciiDigit(t[i]))
            ++i;
        if (i == start && i < t.size() && t[i] >= u'A' && t[i] <= u'Z')
            ++i;
        if (i == start || i >= t.size() || t[i] != u'.')
            break;
        end = ++i;
        if (i < t.size() && isSpace(t[i]))
            break;
    }
    // Going back to the last point rejects decimals: in "3.5 GB" the unit after it is "5", not a
    // blank, so the result is 0.
    i = end;
    if (end == 0 || i >= t.size() || !isSpace(t[i]))
        return 0;
    while (i < t.size() && isSpace(t[i]))
        ++i;
    return i;
}

bool looksLikeCode(std::u16string_view text)
{
    size_t a = 0;
    while (a < text.size() && (isSpace(text[a]) || isLineBreak(text[a])))
        ++a;
    const std::u16string_view t = text.substr(a);
    if (t.size() < 3)
        return false;
    // A shell prompt: "$ apt-get update", "# reboot".
    if ((t[0] == u'$' || t[0] == u'#' || t[0] == u'%') && t[1] == u' ' && isPrintableAscii(t[2]))
        return true;
    const bool ascii = std::all_of(t.begin(), t.end(), [](char16_t c) { return c < 0x80; });
    for (std::u16string_view op : {u" && ", u" || ", u" | ", u"$(", u" 2>", u" >> "})
        if (t.find(op) != std::u16string_view::npos)
            return ascii;
    // Backticks in prose mark inline code, which stays as a name of its own;
    // a line made of little more than them is a command ("cd `dirname $0`").
    if (t.find(u'`') != std::u16string_view::npos && ascii) {
        const std::vector<Span> code = backtickSpans(t);
        size_t paired = 0;
        for (const Span& span : code) {
            const std::u16string_view quoted = t.substr(span.start, span.end - span.start);
            paired += size_t(std::count(quoted.begin(), quoted.end(), u'`'));
        }
        return size_t(std::count(t.begin(), t.end(), u'`')) != paired ||
               wordPairsOutside(t, code) < 2;
    }
    return false;
}

} // namespace TechnicalSpans
