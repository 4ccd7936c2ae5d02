#pragma once
// How technical tokens are counted in a source text and found again in its
// translation. The same rule serves the engine tests and the engine bench, and
// it is deliberately simpler than the engines' own recognition:
//
// 1. Candidates are maximal runs of printable ASCII other than the blank, so a
//    token ends at a space or at any CJK character or full-width mark.
// 2. Leading ( [ < " ' and trailing . , ; : ! ? ) ] > " ' are stripped.
// 3. A candidate with at least one letter or digit, other than the Latin
//    abbreviations "e.g" and "i.e" (words, translated), is a technical token when
//    it holds "/", "@", "::", "_", "#", "$", "=" or "~"; or starts with "-"
//    followed by a letter or digit (an option); or holds a "." with a letter
//    or digit on both sides (file names, host names, versions, "e.g");
//    or is two or more characters, all capitals or digits, with at least two
//    capitals (an acronym); or holds a "-" and a digit ("x86-64").
// 4. A token is intact when the translation holds it verbatim. For each
//    distinct token, min(occurrences in the source, in the translation) count
//    as intact.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TechnicalTokens {

inline bool isAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

inline bool isTechnical(std::u16string_view t)
{
    if (std::none_of(t.begin(), t.end(), isAlnum) || t == u"e.g" || t == u"i.e")
        return false;
    for (std::u16string_view mark : {u"/", u"@", u"::", u"_", u"#", u"$", u"=", u"~"})
        if (t.find(mark) != std::u16string_view::npos)
            return true;
    if (t.size() >= 2 && t[0] == u'-' && (isAlnum(t[1]) || (t[1] == u'-' && t.size() > 2)))
        return true;
    for (size_t i = 1; i + 1 < t.size(); ++i)
        if (t[i] == u'.' && isAlnum(t[i - 1]) && isAlnum(t[i + 1]))
            return true;
    int capitals = 0;
    bool allCaps = t.size() >= 2;
    for (char16_t c : t) {
        if (c >= u'A' && c <= u'Z')
            ++capitals;
        else if (!(c >= u'0' && c <= u'9'))
            allCaps = false;
    }
    if (allCaps && capitals >= 2)
        return true;
    return t.find(u'-') != std::u16string_view::npos &&
           std::any_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

inline std::vector<std::u16string> tokensOf(std::u16string_view text)
{
    std::vector<std::u16string> found;
    size_t i = 0;
    while (i < text.size()) {
        if (!(text[i] > 0x20 && text[i] < 0x7F)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] > 0x20 && text[j] < 0x7F)
            ++j;
        std::u16string_view t = text.substr(i, j - i);
        i = j;
        while (!t.empty() &&
               std::u16string_view(u"([<\"'").find(t.front()) != std::u16string_view::npos)
            t.remove_prefix(1);
        while (!t.empty() &&
               std::u16string_view(u".,;:!?)]>\"'").find(t.back()) != std::u16string_view::npos)
            t.remove_suffix(1);
        if (isTechnical(t))
            found.emplace_back(t);
    }
    return found;
}

inline size_t occurrences(std::u16string_view text, std::u16string_view token)
{
    size_t n = 0;
    for (size_t at = text.find(token); at != std::u16string_view::npos;
         at = text.find(token, at + token.size()))
        ++n;
    return n;
}

struct Count
{
    size_t tokens = 0;
    size_t intact = 0;
};

inline Count count(std::u16string_view source, std::u16string_view translation)
{
    std::map<std::u16string, size_t> inSource;
    for (std::u16string& t : tokensOf(source))
        ++inSource[t];
    Count c;
    for (const auto& [token, n] : inSource) {
        c.tokens += n;
        c.intact += std::min(n, occurrences(translation, token));
    }
    return c;
}

} // namespace TechnicalTokens
