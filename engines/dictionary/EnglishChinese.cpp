#include "EnglishChinese.h"

#include "OutputText.h"
#include "TechnicalSpans.h"
#include "TextUnits.h"

using namespace TextUnits;

namespace {

constexpr int kLongestPhrase = 5;

// Titles whose full stop is not an end of sentence; the title itself comes
// from the function-word table.
bool isTitle(std::u16string_view lower)
{
    static const std::u16string_view titles[] = {u"mr",  u"mrs", u"ms", u"dr", u"prof",
                                                 u"st",  u"jr",  u"sr", u"vs", u"no",
                                                 u"inc", u"ltd", u"co", u"etc"};
    for (auto t : titles)
        if (t == lower)
            return true;
    return false;
}

// The first n words of a phrase key.
std::u16string_view firstWords(std::u16string_view key, int n)
{
    int spaces = 0;
    for (size_t p = 0; p < key.size(); ++p)
        if (key[p] == u' ' && ++spaces == n)
            return key.substr(0, p);
    return key;
}

bool isBeForm(std::u16string_view w)
{
    return w == u"is" || w == u"are" || w == u"am" || w == u"was" || w == u"were" || w == u"be" ||
           w == u"been";
}

bool isDoForm(std::u16string_view w)
{
    return w == u"do" || w == u"does" || w == u"did";
}

std::u16string_view chinesePunct(char16_t c, bool& quoteOpen)
{
    switch (c) {
    case u',':
        return u"，";
    case u'.':
        return u"。";
    case u'?':
        return u"？";
    case u'!':
        return u"！";
    case u':':
        return u"：";
    case u';':
        return u"；";
    case u'(':
        return u"（";
    case u')':
        return u"）";
    case u'"':
        quoteOpen = !quoteOpen;
        return quoteOpen ? u"“" : u"”";
    default:
        return {};
    }
}

// "e.g." and "i.e." at text[at]: their length and translation.
std::u16string_view latinAbbreviation(std::u16string_view text, size_t at, size_t& length)
{
    static const std::pair<std::u16string_view, std::u16string_view> table[] = {{u"e.g.", u"例如"},
                                                                                {u"i.e.", u"即"},
                                                                                {u"E.g.", u"例如"},
                                                                                {u"I.e.", u"即"},
                                                                                {u"etc.", u"等"}};
    for (const auto& [latin, chinese] : table) {
        if (text.substr(at, latin.size()) == latin) {
            length = latin.size();
            return chinese;
        }
    }
    return {};
}

bool isAllLetters(std::u16string_view t)
{
    for (char16_t c : t)
        if (!isAsciiLetter(c))
            return false;
    return !t.empty();
}

} // namespace

EnglishChinese::EnglishChinese(const MappedLexicon& lexicon)
    : m_words(lexicon.table("words")), m_lemmas(lexicon.table("lemma")),
      m_function(lexicon.table("func")), m_adjectives(lexicon.table("adj"))
{
}

std::u16string EnglishChinese::sourceKey(std::u16string_view word) const
{
    // One space between words, lower case, as phrases are looked up.
    std::u16string key;
    bool space = false;
    for (char16_t c : trimmed(word)) {
        if (isSpace(c) || isLineBreak(c)) {
            space = true;
            continue;
        }
        if (space && !key.empty())
            key += u' ';
        space = false;
        key += toLower(c);
    }
    return key;
}

std::vector<EnglishChinese::Token> EnglishChinese::tokenize(std::u16string_view text) const
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        size_t j = i + 1;
        Kind kind = Kind::Other;
        if (isAsciiLetter(c)) {
            kind = Kind::Word;
            // Letters with inner apostrophes and hyphens ("don't", "well-known").
            while (j < text.size() &&
                   (isAsciiLetter(text[j]) ||
                    ((text[j] == u'\'' || text[j] == u'-' || text[j] == 0x2019) &&
                     j + 1 < text.size() && isAsciiLetter(text[j + 1]))))
                ++j;
        } else if (isAsciiDigit(c)) {
            kind = Kind::Number;
            while (j < text.size() && (isAsciiAlnum(text[j]) ||
                                       ((text[j] == u'.' || text[j] == u',' || text[j] == u':') &&
                                        j + 1 < text.size() && isAsciiDigit(text[j + 1]))))
                ++j;
        } else if (isSpace(c)) {
            kind = Kind::Space;
            while (j < text.size() && isSpace(text[j]))
                ++j;
        } else if (isLineBreak(c)) {
            kind = Kind::Break;
        } else if (c < 0x80) {
            kind = Kind::Punct;
        } else if (isHighSurrogate(c) && j < text.size() && isLowSurrogate(text[j])) {
            ++j;
        }
        tokens.push_back({kind, text.substr(i, j - i)});
        i = j;
    }
    return tokens;
}

int EnglishChinese::phraseAt(const std::vector<Token>& tokens, size_t i, int count,
                             std::u16string& key, std::vector<size_t>& ends) const
{
    key.clear();
    ends.clear();
    size_t t = i;
    while (int(ends.size()) < count && t < tokens.size() && tokens[t].kind == Kind::Word) {
        if (!key.empty())
            key += u' ';
        for (char16_t c : tokens[t].text)
            key += c == 0x2019 ? u'\'' : toLower(c);
        ends.push_back(t + 1);
        // Only a single plain space joins the words of a phrase.
        if (t + 2 < tokens.size() && tokens[t + 1].kind == Kind::Space &&
            tokens[t + 1].text == u" ")
            t += 2;
        else
            break;
    }
    return int(ends.size());
}

std::optional<std::u16string> EnglishChinese::wordTranslation(std::u16string_view lowerWord) const
{
    if (const auto hit = m_function.find(lowerWord))
        return std::u16string(hit->value);
    if (const auto hit = m_words.find(lowerWord))
        return std::u16string(hit->value);
    return std::nullopt;
}

std::optional<std::u16string> EnglishChinese::baseFormTranslation(const std::u16string& w) const
{
    if (const auto hit = m_lemmas.find(w))
        if (auto t = wordTranslation(hit->value))
            return t;
    auto ends = [&](std::u16string_view s) { return w.size() > s.size() + 1 && w.ends_with(s); };
    auto cut = [&](size_t n, std::u16string_view add = {}) {
        return w.substr(0, w.size() - n) + std::u16string(add);
    };
    std::vector<std::u16string> candidates;
    if (ends(u"ies"))
        candidates.push_back(cut(3, u"y"));
    if (ends(u"ves")) {
        candidates.push_back(cut(3, u"f"));
        candidates.push_back(cut(3, u"fe"));
    }
    if (ends(u"es"))
        candidates.push_back(cut(2));
    if (ends(u"s") && !ends(u"ss"))
        candidates.push_back(cut(1));
    if (ends(u"ied"))
        candidates.push_back(cut(3, u"y"));
    if (ends(u"ed")) {
        candidates.push_back(cut(2));
        candidates.push_back(cut(1));
        if (w.size() > 4 && w[w.size() - 3] == w[w.size() - 4])
            candidates.push_back(cut(3));
    }
    if (ends(u"ing")) {
        candidates.push_back(cut(3));
        candidates.push_back(cut(3, u"e"));
        if (w.size() > 5 && w[w.size() - 4] == w[w.size() - 5])
            candidates.push_back(cut(4));
    }
    if (ends(u"ier"))
        candidates.push_back(cut(3, u"y"));
    if (ends(u"iest"))
        candidates.push_back(cut(4, u"y"));
    if (ends(u"er")) {
        candidates.push_back(cut(2));
        candidates.push_back(cut(1));
    }
    if (ends(u"est")) {
        candidates.push_back(cut(3));
        candidates.push_back(cut(2));
    }
    if (ends(u"ily"))
        candidates.push_back(cut(3, u"y"));
    if (ends(u"ly"))
        candidates.push_back(cut(2));
    if (ends(u"'s"))
        candidates.push_back(cut(2));
    for (const auto& c : candidates)
        if (auto t = wordTranslation(c))
            return t;
    return std::nullopt;
}

std::u16string EnglishChinese::translate(std::u16string_view sentence)
{
    const std::vector<Token> tokens = tokenize(sentence);
    OutputText out(false);
    bool quoteOpen = false;
    std::u16string key;
    std::vector<size_t> ends;
    std::u16string previousWord;

    if (TechnicalSpans::looksLikeCode(sentence))
        return std::u16string(sentence);
    const std::vector<TechnicalSpans::Span> spans = TechnicalSpans::inEnglish(sentence);
    size_t nextSpan = 0;
    // Skips the tokens that start before the given end.
    auto skipTo = [&](size_t& i, size_t end) {
        while (i < tokens.size() && size_t(tokens[i].text.data() - sentence.data()) < end)
            ++i;
    };

    size_t i = 0;
    while (i < tokens.size()) {
        const Token& token = tokens[i];
        const size_t at = size_t(token.text.data() - sentence.data());
        while (nextSpan < spans.size() && spans[nextSpan].end <= at)
            ++nextSpan;
        if (nextSpan < spans.size() && spans[nextSpan].start == at) {
            const TechnicalSpans::Span span = spans[nextSpan++];
            const std::u16string_view name = sentence.substr(span.start, span.end - span.start);
            // An acronym stays, unless the user gave it a translation of their own.
            if (!(isAllLetters(name) && m_user && m_user->find(lowered(name)))) {
                out.word(name);
                previousWord.clear();
                skipTo(i, span.end);
                continue;
            }
        }
        size_t latinLength = 0;
        if (token.kind == Kind::Word) {
            const std::u16string_view latin = latinAbbreviation(sentence, at, latinLength);
            if (!latin.empty()) {
                out.word(latin);
                previousWord.clear();
                skipTo(i, at + latinLength);
                continue;
            }
        }
        switch (token.kind) {
        case Kind::Space:
            ++i;
            continue;
        case Kind::Break:
            out.raw(token.text);
            ++i;
            continue;
        case Kind::Number:
            out.word(token.text);
            previousWord.clear();
            ++i;
            continue;
        case Kind::Other:
            out.word(wellFormed(token.text));
            previousWord.clear();
            ++i;
            continue;
        case Kind::Punct: {
            const char16_t c = token.text.front();
            if (c == u'.' && isTitle(previousWord)) {
                ++i;
                continue;
            }
            const std::u16string_view mapped = chinesePunct(c, quoteOpen);
            if (!mapped.empty())
                out.closing(mapped);
            else
                out.word(token.text);
            previousWord.clear();
            ++i;
            continue;
        }
        case Kind::Word:
            break;
        }

        // Glossaries first, user words before professional ones, each longest first.
        bool done = false;
        if (hasGlossaries()) {
            const int words = phraseAt(tokens, i, kLongestPhrase, key, ends);
            for (const Glossary* g : {m_user, m_professional}) {
                if (!g || g->isEmpty())
                    continue;
                for (int n = words; n >= 1 && !done; --n) {
                    if (const std::u16string* hit = g->find(firstWords(key, n))) {
                        out.word(*hit);
                        i = ends[n - 1];
                        done = true;
                    }
                }
                if (done)
                    break;
            }
        }
        if (done) {
            previousWord.clear();
            continue;
        }

        const int words = phraseAt(tokens, i, kLongestPhrase, key, ends);
        // Phrases led by a negation or an auxiliary are glosses, not phrases ("not know").
        const std::u16string_view lead = firstWords(key, 1);
        const bool phraseLead =
            !(lead == u"not" || isDoForm(lead) || isBeForm(lead) || lead == u"to");
        for (int n = phraseLead ? words : 1; n >= 2 && !done; --n) {
            if (const auto hit = m_words.find(firstWords(key, n))) {
                out.word(hit->value);
                i = ends[n - 1];
                done = true;
            }
        }
        if (done) {
            previousWord.clear();
            continue;
        }

        const std::u16string lower = key.substr(0, key.find(u' '));
        std::u16string nextLower;
        if (words >= 2)
            nextLower =
                key.substr(lower.size() + 1, key.find(u' ', lower.size() + 1) - lower.size() - 1);
        ++i;
        previousWord = lower;

        // "do not" is just "not"; "is going" is an ongoing "go".
        if (isDoForm(lower) && (nextLower == u"not" || nextLower == u"n't"))
            continue;
        // "Mr. Brown" is "布朗先生": the title follows the name.
        if (isTitle(lower) && lower != u"no" && lower != u"etc" && i + 2 < tokens.size()) {
            size_t next = i;
            if (tokens[next].kind == Kind::Punct && tokens[next].text == u".")
                ++next;
            if (next < tokens.size() && tokens[next].kind == Kind::Space)
                ++next;
            if (next < tokens.size() && tokens[next].kind == Kind::Word &&
                isAsciiLetter(tokens[next].text[0]) && tokens[next].text[0] <= u'Z') {
                // A name after a title is a name: "Mr. Brown" is not brown.
                out.word(tokens[next].text);
                if (auto t = wordTranslation(lower))
                    out.word(*t);
                i = next + 1;
                previousWord.clear();
                continue;
            }
        }
        // "there are" is "有"; "is cold" is "很冷", not "是冷".
        if (lower == u"there" && isBeForm(nextLower)) {
            out.word(u"有");
            i = ends.size() >= 2 ? ends[1] : i;
            continue;
        }
        if (isBeForm(lower) && m_adjectives.find(nextLower)) {
            out.word(u"很");
            continue;
        }
        if (isBeForm(lower) && nextLower.size() > 4 && nextLower.ends_with(u"ing")) {
            out.word(u"正在");
            continue;
        }
        if (auto t = wordTranslation(lower)) {
            out.word(*t);
            continue;
        }
        if (auto t = baseFormTranslation(lower)) {
            out.word(*t);
            continue;
        }
        // A hyphenated word not known as a whole goes part by part.
        if (lower.find(u'-') != std::u16string::npos) {
            size_t start = 0;
            const std::u16string_view original = token.text;
            while (start <= lower.size()) {
                size_t end = lower.find(u'-', start);
                if (end == std::u16string::npos)
                    end = lower.size();
                const std::u16string part = lower.substr(start, end - start);
                if (auto t = wordTranslation(part))
                    out.word(*t);
                else if (auto b = baseFormTranslation(part))
                    out.word(*b);
                else
                    out.word(original.substr(start, end - start));
                start = end + 1;
            }
            continue;
        }
        out.word(token.text);
    }
    return std::move(out.text());
}
