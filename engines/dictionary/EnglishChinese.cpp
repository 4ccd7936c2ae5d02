/*
 * Puts one English sentence into Chinese by looking its words up in lexicon tables and applying
 * hand-written rules for order and grammar. The sentence has its contractions expanded and is cut
 * into tokens that are views into that expanded text, so a token's address gives its position. The
 * main loop then walks the tokens from left to right, and at each one the first rule that applies
 * writes its output and moves on: names and dates, user words, auxiliaries, professional glossary,
 * lexicon phrases, and last the single word. NounPhraseOrder is told what kind of word comes
 * before OutputText receives it, because Chinese puts "of", relative clauses and places elsewhere
 * than English does. The token index, the previous word and the expected part of speech carry over
 * from one word to the next. Sentences that look like code or like a run of command names come
 * back unchanged.
 */
#include "EnglishChinese.h"

#include "EnglishGrammar.h"
#include "NounPhraseOrder.h"
#include "OutputText.h"
#include "TechnicalSpans.h"
#include "TextUnits.h"

#include <algorithm>

using namespace TextUnits;

namespace {

// The most words joined into one lookup key. A glossary or lexicon phrase of six words can't
// match, as phraseAt stops collecting at the fifth.
constexpr int kLongestPhrase = 5;

// Titles whose full stop is not an end of sentence; the title itself comes
// from the function-word table.
bool isTitle(std::u16string_view lower)
{
    // The list holds more than forms of address: "no" and "etc" are here for their point alone,
    // and translate leaves them out where it moves a title behind a name.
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
    // Counts single spaces, which is how phraseAt joins words: for "log in to" and n = 2 it stops
    // at the second space and gives "log in". A key of n words or fewer comes back whole. The
    // result is a view into the key, so it ends with the next phraseAt call that refills it.
    int spaces = 0;
    for (size_t p = 0; p < key.size(); ++p)
        if (key[p] == u' ' && ++spaces == n)
            return key.substr(0, p);
    return key;
}

// Expects lower case. "being" isn't among the forms, so the passive rules in translate don't start
// at it.
bool isBeForm(std::u16string_view w)
{
    return w == u"is" || w == u"are" || w == u"am" || w == u"was" || w == u"were" || w == u"be" ||
           w == u"been";
}

bool isDoForm(std::u16string_view w)
{
    return w == u"do" || w == u"does" || w == u"did";
}

// An empty result means the mark has no Chinese form here, and the caller writes it as it stands.
// English has one straight quote for both sides, so quoteOpen flips at each one: the first becomes
// “, the second ”. The flag must live as long as the sentence does.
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
    // Case and points must match exactly, so "E.g." needs its own row. The length is written only
    // on a hit. The position may equal the text's length but not pass it, or substr throws.
    static const std::pair<std::u16string_view, std::u16string_view> table[] = {
        {u"e.g.", u"例如"}, {u"i.e.", u"即"},   {u"E.g.", u"例如"}, {u"I.e.", u"即"},
        {u"etc.", u"等"},   {u"a.m.", u"上午"}, {u"p.m.", u"下午"}};
    for (const auto& [latin, chinese] : table) {
        if (text.substr(at, latin.size()) == latin) {
            length = latin.size();
            return chinese;
        }
    }
    return {};
}

// A date at at in its Chinese form ("May 3, 2024" is 2024年5月3日, "May 3rd"
// 5月3日, "May 2024" 2024年5月), with its length; empty when none starts there.
// Word by word "May 3, 2024" came out as "可能3，2024".
std::u16string englishDate(std::u16string_view text, size_t at, size_t& length)
{
    // The position in the list plus one is the month's number. Comparison keeps case, so the verb
    // "may" is not taken for the month.
    static const std::u16string_view kMonths[] = {
        u"January", u"February", u"March",     u"April",   u"May",      u"June",
        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    // Digits at p, moving p past them; -1 when there are none.
    const auto number = [&](size_t& p, size_t& count) {
        // Reading stops after five digits, which keeps the value from overflowing and still tells
        // a longer number from a year: "20245" gives a count of 5, and that is neither a
        // four-digit year nor a day of one or two digits.
        const size_t from = p;
        int value = 0;
        while (p < text.size() && p - from < 5 && isAsciiDigit(text[p]))
            value = value * 10 + (text[p++] - u'0');
        count = p - from;
        return count > 0 ? value : -1;
    };
    // Keeps a date from ending inside a longer word, as in "May 3a".
    const auto wordEnds = [&](size_t p) { return p >= text.size() || !isAsciiAlnum(text[p]); };
    size_t i = at;
    while (i < text.size() && isAsciiLetter(text[i]))
        ++i;
    const std::u16string_view word = text.substr(at, i - at);
    int month = 0;
    for (int m = 0; m < 12 && !month; ++m) {
        // "Jan." with its point; "May" is never short for anything.
        if (word == kMonths[m])
            month = m + 1;
        else if (word.size() == 3 && m != 4 && word == kMonths[m].substr(0, 3) && i < text.size() &&
                 text[i] == u'.')
            month = m + 1;
    }
    if (!month)
        return {};
    // Steps over the point of "Jan."; a three-letter month other than "May" was accepted only
    // because that point was there.
    if (word.size() == 3 && word != u"May")
        ++i;
    // Exactly one space and then a digit must follow, so "May I" is left to the word rules.
    if (i + 1 >= text.size() || text[i] != u' ' || !isAsciiDigit(text[i + 1]))
        return {};
    size_t p = i + 1;
    size_t count = 0;
    const int first = number(p, count);
    // Four digits straight after the month are a year, not a day: "May 2024" returns 2024年5月 and
    // the day rules below are not reached.
    if (count == 4 && wordEnds(p)) {
        length = p - at;
        return decimal(first) + u"年" + decimal(month) + u"月";
    }
    // "May 300" fails on its count and "May 0" on its range; both then go out word by word.
    if (count > 2 || first < 1 || first > 31)
        return {};
    // The ending is dropped, since 日 already marks the day: "May 3rd" becomes 5月3日.
    for (const std::u16string_view ending : {u"st", u"nd", u"rd", u"th"})
        if (text.substr(p, 2) == ending)
            p += 2;
    if (!wordEnds(p))
        return {};
    std::u16string chinese = decimal(month) + u"月" + decimal(first) + u"日";
    size_t end = p;
    // The year is read with its own index, so that a failed attempt costs nothing. In "May 3, 20
    // files" the count is 2, the date ends before the comma, and the comma is still there for the
    // punctuation rule.
    if (p + 2 < text.size() && text[p] == u',' && text[p + 1] == u' ') {
        size_t q = p + 2;
        const int year = number(q, count);
        if (year >= 0 && count == 4 && wordEnds(q)) {
            chinese = decimal(year) + u"年" + chinese;
            end = q;
        }
    }
    // Set only when a date was found; on the empty returns the caller's length keeps its old
    // value.
    length = end - at;
    return chinese;
}

// A finite "is" or "are" makes "Running the tests is easy" a statement, not a status.
bool statesSomething(std::u16string_view sentence)
{
    // The blanks around each form keep "is" from being found inside "this" or "list".
    const std::u16string lower = lowered(sentence);
    for (std::u16string_view be : {u" is ", u" are ", u" was ", u" were "})
        if (lower.find(be) != std::u16string::npos)
            return true;
    return false;
}

// "Check if it is installed" asks whether (是否), it sets no condition (如果).
bool asksWhether(std::u16string_view verb)
{
    // Each form is listed by itself because the caller passes the word as written, only in lower
    // case. A form that isn't here, such as "asked", leaves "if" a condition.
    static const std::u16string_view verbs[] = {
        u"check",  u"checks",    u"checking",   u"checked", u"see",    u"test",
        u"tests",  u"know",      u"ask",        u"asks",    u"verify", u"verifies",
        u"decide", u"determine", u"determines", u"tell",    u"tells",  u"wonder"};
    return std::find(std::begin(verbs), std::end(verbs), verb) != std::end(verbs);
}

// Words in -ing that are nouns or adjectives ("Warning: …", "Missing file"), not a
// status message's ongoing verb (正在警告, 正在想).
bool ingNoun(std::u16string_view w)
{
    static const std::u16string_view words[] = {
        u"warning", u"following", u"missing",  u"existing", u"pending", u"remaining",  u"trailing",
        u"leading", u"incoming",  u"outgoing", u"matching", u"string",  u"interesting"};
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

bool isAllLetters(std::u16string_view t)
{
    // An empty text doesn't count as letters. A technical name with a digit or a sign fails too,
    // so translate lets a user word replace only names made purely of letters.
    for (char16_t c : t)
        if (!isAsciiLetter(c))
            return false;
    return !t.empty();
}

} // namespace

// The glossaries are not part of construction: DictionaryEngine hands them over with setGlossaries
// once the object exists, and translate tests both pointers before it uses them.
EnglishChinese::EnglishChinese(const MappedLexicon& lexicon)
    : m_words(lexicon.table("words")), m_lemmas(lexicon.table("lemma")),
      m_function(lexicon.table("func")), m_adjectives(lexicon.table("adj")),
      m_verbs(lexicon.table("verb")), m_nounSenses(lexicon.table("nsense")),
      m_verbSenses(lexicon.table("vsense"))
{
}

// DictionaryEngine files user words, and has professional glossaries loaded, under this key. It
// must take the same shape as the keys phraseAt builds from a sentence, contractions expanded and
// case folded, or the entries are never found.
std::u16string EnglishChinese::sourceKey(std::u16string_view word) const
{
    return phraseKeyOf(word, false);
}

// With keepCase the key keeps its capitals. Such keys fill the table of capitalised user words,
// which translate searches with the spelling phraseAt collects in surface.
std::u16string EnglishChinese::phraseKeyOf(std::u16string_view word, bool keepCase)
{
    return phraseKey(EnglishGrammar::expandContractions(word), keepCase);
}

// Every character lands in exactly one token, in order, and each token has at least one, so the
// loop moves forward on any input. The tokens are views: the text must outlive them, and positions
// worked out from their addresses hold only against that same string.
std::vector<EnglishChinese::Token> EnglishChinese::tokenize(std::u16string_view text) const
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        size_t j = i + 1;
        Kind kind = Kind::Other;
        if (isLatinLetter(c)) {
            kind = Kind::Word;
            // Letters with their accents and inner apostrophes and hyphens ("don't",
            // "well-known"); a word cut at an accent had its pieces looked up alone.
            while (j < text.size() &&
                   (isLatinLetter(text[j]) || isCombiningMark(text[j]) ||
                    ((text[j] == u'\'' || text[j] == u'-' || text[j] == 0x2019) &&
                     j + 1 < text.size() && isLatinLetter(text[j + 1]))))
                ++j;
        } else if (isAsciiDigit(c)) {
            // Keeps "3.5", "1,000", "3:30" and "10MB" whole. A point, comma or colon joins only
            // when a digit follows, so in "version 5." the point stays a mark of its own.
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
            // One token for each break character, so that translate copies the line structure out
            // one by one.
            kind = Kind::Break;
        } else if (c < 0x80) {
            // Other ASCII characters stand alone; "..." is three tokens, which translate puts back
            // together.
            kind = Kind::Punct;
        } else if (partsWordsWithSpaces(c)) {
            // A word of another alphabet or in full width goes out whole.
            while (j < text.size() && partsWordsWithSpaces(text[j]))
                ++j;
        } else if (isHighSurrogate(c) && j < text.size() && isLowSurrogate(text[j])) {
            // Takes both halves of a character outside the basic plane. An unpaired half stays a
            // token by itself, and translate passes it through wellFormed before writing it.
            ++j;
        }
        tokens.push_back({kind, text.substr(i, j - i)});
        i = j;
    }
    return tokens;
}

// Collects up to count words from token i, joined by single spaces: in lower case in key and, if
// asked for, as written in surface. ends[k] is the index just past word k + 1, so a rule that uses
// n words goes on at ends[n - 1]. For "log", " ", "in" at 0, 1, 2 the ends are 1 and 3. Returns 0
// when token i is no word.
int EnglishChinese::phraseAt(const std::vector<Token>& tokens, size_t i, int count,
                             std::u16string& key, std::vector<size_t>& ends,
                             std::u16string* surface) const
{
    // The caller reuses these buffers for each word of the sentence, so the last phrase must be
    // gone first.
    key.clear();
    ends.clear();
    if (surface)
        surface->clear();
    size_t t = i;
    while (int(ends.size()) < count && t < tokens.size() && tokens[t].kind == Kind::Word) {
        if (!key.empty())
            key += u' ';
        // The curly apostrophe becomes a straight one, which is the form the lookups and the
        // ending "'s" are written with.
        for (char16_t c : tokens[t].text)
            key += c == 0x2019 ? u'\'' : toLower(c);
        if (surface) {
            if (!surface->empty())
                *surface += u' ';
            for (char16_t c : tokens[t].text)
                *surface += c == 0x2019 ? u'\'' : c;
        }
        // Recorded before the space is looked at, so a blank after the last word stays outside the
        // phrase.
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

// Nothing returned means the word is unknown, which makes callers try base forms or keep the
// English. An entry whose value is empty still counts as found.
std::optional<std::u16string> EnglishChinese::wordTranslation(std::u16string_view lowerWord,
                                                              Role role) const
{
    // Function words are looked up first and ignore the role, so no noun or verb sense can replace
    // one.
    if (const auto hit = m_function.find(lowerWord))
        return std::u16string(hit->value);
    // The sense of the part of speech the words before call for: "the file", "to file".
    const LexiconTable* senses = role == Role::Noun   ? &m_nounSenses
                                 : role == Role::Verb ? &m_verbSenses
                                                      : nullptr;
    // A word without an entry for its role isn't lost; it goes on to the general table below.
    if (senses)
        if (const auto hit = senses->find(lowerWord))
            return std::u16string(hit->value);
    if (const auto hit = m_words.find(lowerWord))
        return std::u16string(hit->value);
    return std::nullopt;
}

// Says which part of speech the next word should have, and translate carries the answer along. In
// "the new file", "the" calls for a noun, "new" is an adjective and keeps that, and "file" is
// looked up as a noun. After "to" it would be looked up as a verb.
EnglishChinese::Role EnglishChinese::roleAfter(const std::u16string& lowerWord, Role before) const
{
    static const std::u16string_view verbal[] = {
        u"to",    u"can",    u"could", u"will", u"would", u"should", u"must", u"may",
        u"might", u"shall",  u"not",   u"i",    u"you",   u"we",     u"they", u"he",
        u"she",   u"please", u"do",    u"does", u"did",   u"cannot"};
    for (auto w : verbal)
        if (w == lowerWord)
            return Role::Verb;
    if (EnglishGrammar::isDeterminer(lowerWord) || lowerWord == u"of" ||
        !EnglishGrammar::locative(lowerWord).before.empty() || lowerWord == u"for" ||
        lowerWord == u"with" || lowerWord == u"from" || lowerWord == u"by")
        return Role::Noun;
    // "the new file": an adjective keeps the noun coming.
    if (before == Role::Noun && isAdjective(lowerWord))
        return Role::Noun;
    return Role::Unknown;
}

// Proposes dictionary forms by spelling alone; many are not words ("stopp"). The callers take the
// first one their table knows, so the order of the rules decides the result.
std::vector<std::u16string> EnglishChinese::baseForms(const std::u16string& w) const
{
    std::vector<std::u16string> candidates;
    // The lemma table goes ahead of the spelling rules, so a listed form is tried before any
    // guess.
    if (const auto hit = m_lemmas.find(w))
        candidates.emplace_back(hit->value);
    // Requires at least two letters before the ending, so that cutting never leaves an empty or
    // one-letter candidate.
    auto ends = [&](std::u16string_view s) { return w.size() > s.size() + 1 && w.ends_with(s); };
    auto cut = [&](size_t n, std::u16string_view add = {}) {
        return w.substr(0, w.size() - n) + std::u16string(add);
    };
    if (ends(u"ies"))
        candidates.push_back(cut(3, u"y"));
    if (ends(u"ves")) {
        candidates.push_back(cut(3, u"f"));
        candidates.push_back(cut(3, u"fe"));
    }
    // "uses" is "use", "boxes" is "box".
    const bool sibilant = ends(u"ches") || ends(u"shes") || ends(u"sses") || ends(u"xes") ||
                          ends(u"zes") || ends(u"oes");
    // The order separates two kinds of plural. "boxes" counts as sibilant and offers "box" before
    // "boxe"; "uses" doesn't, so the "s" rule offers "use" first and "us" comes only after it.
    if (ends(u"es") && sibilant)
        candidates.push_back(cut(2));
    // The double "s" is spared, or "class" would offer "clas".
    if (ends(u"s") && !ends(u"ss"))
        candidates.push_back(cut(1));
    if (ends(u"es") && !sibilant)
        candidates.push_back(cut(2));
    if (ends(u"ied"))
        candidates.push_back(cut(3, u"y"));
    // "stopped" offers "stopp", "stoppe" and then, because its consonant is doubled, "stop".
    // "stored" finds "store" as the second.
    if (ends(u"ed")) {
        candidates.push_back(cut(2));
        candidates.push_back(cut(1));
        if (w.size() > 4 && w[w.size() - 3] == w[w.size() - 4])
            candidates.push_back(cut(3));
    }
    // The same three steps as for "ed": "running" gives "runn", "runne", "run".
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
    // "faster" needs two letters cut, "larger" only one, so both are offered.
    if (ends(u"er")) {
        candidates.push_back(cut(2));
        candidates.push_back(cut(1));
    }
    if (ends(u"est")) {
        candidates.push_back(cut(3));
        candidates.push_back(cut(2));
    }
    // Stands before the "ly" rule so that "easily" offers "easy" ahead of "easi".
    if (ends(u"ily"))
        candidates.push_back(cut(3, u"y"));
    if (ends(u"ly"))
        candidates.push_back(cut(2));
    // "user's" is looked up as "user"; the possessive itself gets no word of its own.
    if (ends(u"'s"))
        candidates.push_back(cut(2));
    return candidates;
}

// The result is the meaning of the base form; what the ending said about number or tense is not in
// it.
std::optional<std::u16string> EnglishChinese::baseFormTranslation(const std::u16string& w,
                                                                  Role role) const
{
    for (const auto& c : baseForms(w))
        if (auto t = wordTranslation(c, role))
            return t;
    return std::nullopt;
}

// Walks the same candidates as baseFormTranslation but asks the glossary. Null means that none of
// them is in it.
const std::u16string* EnglishChinese::glossaryBaseForm(const std::u16string& w) const
{
    for (const auto& c : baseForms(w))
        if (const std::u16string* hit = glossaryWord(c))
            return hit;
    return nullptr;
}

// The glossary's meaning goes before the general one. A verb that neither knows comes back in
// English, so the caller always has something to write.
std::u16string EnglishChinese::verbTranslation(const std::u16string& base) const
{
    if (const std::u16string* hit = glossaryWord(base))
        return *hit;
    return wordTranslation(base).value_or(base);
}

bool EnglishChinese::isVerb(std::u16string_view lowerWord) const
{
    return !lowerWord.empty() && m_verbs.find(lowerWord).has_value();
}

// Gives the base verb when w can be a past participle, and nothing otherwise. A simple past such
// as "installed" looks the same, so the caller must judge from the word before it.
std::optional<std::u16string> EnglishChinese::pastParticipleBase(const std::u16string& w) const
{
    const auto irregular = [&]() -> std::optional<std::u16string> {
        // A lemma equal to the word itself is refused: a plain base form is no participle.
        if (const auto hit = m_lemmas.find(w); hit && hit->value != w && isVerb(hit->value))
            return std::u16string(hit->value);
        return std::nullopt;
    };
    // Regular forms first: the exception lists also hold rare variants ("instal").
    if (w.size() < 5 || !w.ends_with(u"ed"))
        return irregular();
    // Tried in this order: "stored" fails as "stor" and is found as "store"; "copied" needs the
    // "y" form; "stopped" reaches "stop" last.
    const std::u16string stems[] = {w.substr(0, w.size() - 2), w.substr(0, w.size() - 1),
                                    w.substr(0, w.size() - 3) + u"y", w.substr(0, w.size() - 3)};
    for (size_t k = 0; k < std::size(stems); ++k) {
        // "ied" gives "y"; a doubled consonant ("stopped") gives its single one.
        if (k == 2 && !w.ends_with(u"ied"))
            continue;
        // The third letter from the end must equal the one before it, as with the two p's of
        // "stopped"; otherwise a cut of three letters would take away part of the stem.
        if (k == 3 && !(w.size() > 5 && w[w.size() - 3] == w[w.size() - 4]))
            continue;
        if (isVerb(stems[k]))
            return stems[k];
    }
    return irregular();
}

// Wider than the adjective table: endings and a short list are taken as well. It serves negation
// and the role of the next word, while the rule that writes 很 asks the table alone.
bool EnglishChinese::isAdjective(const std::u16string& w) const
{
    if (m_adjectives.find(w))
        return true;
    static const std::u16string_view endings[] = {u"ful", u"less", u"able", u"ible", u"ous",
                                                  u"ive", u"ic",   u"ent",  u"ant"};
    // At least three letters must come before the ending, so "table" and "cable" don't pass as
    // words in "able".
    for (auto e : endings)
        if (w.size() > e.size() + 2 && w.ends_with(e))
            return true;
    static const std::u16string_view words[] = {u"empty", u"ready", u"clear", u"free",
                                                u"full",  u"busy",  u"open",  u"wrong"};
    for (auto a : words)
        if (a == w)
            return true;
    return false;
}

// A run of command or package names ("cat chcon chgrp chmod chown ls mkdir") has no
// word of grammar and many words no dictionary knows; word by word "cat" became 马脚.
bool EnglishChinese::isListOfNames(const std::vector<Token>& tokens,
                                   const std::vector<TechnicalSpans::Span>& spans,
                                   std::u16string_view sentence) const
{
    // A single one of these words marks the text as prose, whatever the share of unknown words.
    static const std::u16string_view grammar[] = {
        u"the",     u"a",       u"an",   u"of",    u"to",    u"in",     u"on",    u"at",
        u"for",     u"with",    u"from", u"by",    u"is",    u"are",    u"was",   u"were",
        u"be",      u"it",      u"this", u"that",  u"and",   u"or",     u"not",   u"as",
        u"can",     u"will",    u"you",  u"we",    u"they",  u"if",     u"which", u"who",
        u"has",     u"have",    u"do",   u"does",  u"there", u"these",  u"its",   u"their",
        u"during",  u"using",   u"into", u"under", u"after", u"before", u"over",  u"about",
        u"between", u"without", u"via",  u"when",  u"while", u"all",    u"each",  u"any",
        u"some",    u"than",    u"then", u"but",   u"no",    u"only",   u"also",  u"my",
        u"your",    u"our"};
    // Shorter texts are never taken for lists; with so few words one unknown name would weigh too
    // much.
    constexpr int kFewestWords = 6;
    int words = 0;
    int names = 0;
    size_t span = 0;
    for (const Token& t : tokens) {
        // Prose and messages have their marks and capitals; a list has at most brackets.
        if (t.kind == Kind::Other ||
            (t.kind == Kind::Punct && t.text != u"[" && t.text != u"]" && t.text != u","))
            return false;
        if (t.kind != Kind::Word)
            continue;
        const size_t at = size_t(t.text.data() - sentence.data());
        // Moves only forward, which relies on the spans being in the order of the text.
        while (span < spans.size() && spans[span].end <= at)
            ++span;
        // Technical tokens stay anyway and say nothing about the rest ("%s").
        if (span < spans.size() && spans[span].start <= at)
            continue;
        ++words;
        // A capital letter also ends the test, because the commands in such a list are written in
        // lower case.
        const std::u16string lower = lowered(t.text);
        if (lower != t.text ||
            std::find(std::begin(grammar), std::end(grammar), lower) != std::end(grammar))
            return false;
        // Counts a word as a name only when the lexicon, its base forms and the glossary all fail
        // to know it.
        if (!wordTranslation(lower) && !baseFormTranslation(lower, Role::Unknown) &&
            !glossaryWord(lower))
            ++names;
    }
    // A quarter of the words must be unknown: six words need two such names (2 * 4 >= 6), and one
    // is not enough (4 < 6). Eight words need two as well, nine need three.
    return words >= kFewestWords && names * 4 >= words;
}

std::u16string EnglishChinese::translate(std::u16string_view original)
{
    // Comes before anything is rewritten, so code keeps even its apostrophes.
    if (TechnicalSpans::looksLikeCode(original))
        return std::u16string(original);
    // From here on tokens, spans and positions all refer to the expanded text. The early return
    // for a list of names gives back the original instead.
    const std::u16string expanded = EnglishGrammar::expandContractions(original);
    const std::u16string_view sentence = expanded;
    const std::vector<Token> tokens = tokenize(sentence);
    OutputText out(false, true);
    // Works on the same output as the loop. The rules report the kind of word first and write it
    // afterwards, since the order helper needs to know where a noun phrase begins and ends.
    NounPhraseOrder order(out);
    bool quoteOpen = false;
    std::u16string key;
    std::u16string surface;
    std::vector<size_t> ends;
    // The last word in lower case if the single-word rules handled it, and empty after most other
    // rules. The point after a title and the "of" rule look at it.
    std::u16string previousWord;
    // Tells the opening word from later ones. Numbers and marks leave it alone, so in "1. Install"
    // the verb still counts as the opening.
    bool wroteWord = false;
    Role previousRole = Role::Unknown; // what the last word calls for next

    const std::vector<TechnicalSpans::Span> spans = TechnicalSpans::inEnglish(sentence);
    if (isListOfNames(tokens, spans, sentence))
        return std::u16string(original);
    size_t nextSpan = 0;
    // Skips the tokens that start before the given end.
    auto skipTo = [&](size_t& i, size_t end) {
        // Goes by where a token starts, so a token that begins inside a span is skipped whole,
        // even if it reaches beyond the span's end.
        while (i < tokens.size() && size_t(tokens[i].text.data() - sentence.data()) < end)
            ++i;
    };

    // A phrase of time at the end goes first in Chinese ("updated every day": 每天更新).
    size_t timeAt = tokens.size();
    std::u16string_view timeChinese;
    {
        // Leaves the closing mark and blanks out of the search; the phrase must end at the last
        // word.
        size_t last = tokens.size();
        while (last > 0 && tokens[last - 1].kind != Kind::Word)
            --last;
        std::vector<size_t> starts;
        std::u16string tail;
        // Collects up to four words backwards, so starts[0] is the last word and a phrase of n
        // words begins at starts[n - 1]. For "updated every day" a match of 2 gives starts[1], the
        // token "every".
        for (size_t k = last; k > 0 && starts.size() < 4;) {
            --k;
            if (tokens[k].kind == Kind::Word) {
                tail = lowered(tokens[k].text) + (tail.empty() ? u"" : u" ") + tail;
                starts.push_back(k);
            } else if (!(tokens[k].kind == Kind::Space && tokens[k].text == u" ")) {
                // A comma, a number or a wider gap ends the phrase, because its words would no
                // longer be adjacent.
                break;
            }
        }
        const int n = EnglishGrammar::trailingTimePhrase(tail, timeChinese);
        if (n > 0 && size_t(n) <= starts.size())
            timeAt = starts[size_t(n) - 1];
    }
    // Once the time is written, no later word counts as the sentence's opening.
    if (timeAt < tokens.size()) {
        out.word(timeChinese);
        wroteWord = true;
    }

    // An abbreviation's point that ends the sentence ends it in Chinese too ("at 3 p.m.").
    const auto closeAfterAbbreviation = [&](size_t end) {
        // The abbreviation has used up the last point, so no mark is left to produce 。. With
        // nothing after it the test holds as well; in "at 3 p.m. today" it fails and nothing is
        // added.
        const std::u16string_view rest = sentence.substr(end);
        if (std::all_of(rest.begin(), rest.end(),
                        [](char16_t c) { return isSpace(c) || isLineBreak(c); }))
            out.closing(u"。");
    };
    size_t i = 0;
    // Every pass must move i forward or the loop never ends. Branches that take several tokens set
    // i themselves.
    while (i < tokens.size()) {
        const Token& token = tokens[i];
        const size_t at = size_t(token.text.data() - sentence.data());
        if (i == timeAt) {
            // Already written first; skip to the closing mark.
            while (i < tokens.size() && tokens[i].kind != Kind::Punct &&
                   tokens[i].kind != Kind::Break)
                ++i;
            continue;
        }
        size_t dayLength = 0;
        // The part of the day comes first: "3:30 p.m." is 下午3:30, not 3:30下午.
        if (token.kind == Kind::Number && i + 2 < tokens.size() &&
            tokens[i + 1].kind == Kind::Space && tokens[i + 2].kind == Kind::Word) {
            // "p.m." is four tokens, "p", ".", "m" and ".", so it is matched in the text from
            // where its first letter stands, and skipTo then passes all four.
            const size_t dayAt = size_t(tokens[i + 2].text.data() - sentence.data());
            const std::u16string_view day = latinAbbreviation(sentence, dayAt, dayLength);
            if (day == u"上午" || day == u"下午") {
                order.content();
                out.word(std::u16string(day) + std::u16string(token.text));
                previousWord.clear();
                skipTo(i, dayAt + dayLength);
                closeAfterAbbreviation(dayAt + dayLength);
                continue;
            }
        }
        // Drops spans that an earlier rule has already stepped over, such as a glossary phrase
        // that contained a name.
        while (nextSpan < spans.size() && spans[nextSpan].end <= at)
            ++nextSpan;
        if (nextSpan < spans.size() && spans[nextSpan].start == at) {
            // The span is used up even when the user has a word for the acronym; the token then
            // goes on to the user-word lookup below, which writes the translation.
            const TechnicalSpans::Span span = spans[nextSpan++];
            const std::u16string_view name = sentence.substr(span.start, span.end - span.start);
            // An acronym stays, unless the user gave it a translation of their own.
            if (!(isAllLetters(name) && m_user && m_user->find(lowered(name)))) {
                order.name();
                out.word(name);
                wroteWord = true;
                previousWord.clear();
                skipTo(i, span.end);
                continue;
            }
        }
        size_t latinLength = 0;
        if (token.kind == Kind::Word) {
            if (const std::u16string date = englishDate(sentence, at, latinLength); !date.empty()) {
                order.content();
                out.word(date);
                wroteWord = true;
                previousWord.clear();
                skipTo(i, at + latinLength);
                continue;
            }
            const std::u16string_view latin = latinAbbreviation(sentence, at, latinLength);
            if (!latin.empty()) {
                order.boundary();
                out.word(latin);
                previousWord.clear();
                skipTo(i, at + latinLength);
                closeAfterAbbreviation(at + latinLength);
                continue;
            }
        }
        switch (token.kind) {
        case Kind::Space:
            ++i;
            continue;
        case Kind::Break:
            order.boundary();
            out.raw(token.text);
            ++i;
            continue;
        case Kind::Number:
            order.content();
            out.word(token.text);
            previousWord.clear();
            ++i;
            continue;
        case Kind::Other:
            // An unpaired surrogate can arrive here and must not reach the output as it is.
            out.word(wellFormed(token.text));
            previousWord.clear();
            ++i;
            continue;
        case Kind::Punct: {
            const char16_t c = token.text.front();
            // The point belongs to the abbreviation, as in "vs.", so it is swallowed and the noun
            // phrase around it stays open.
            if (c == u'.' && isTitle(previousWord)) {
                ++i;
                continue;
            }
            order.boundary();
            // "..." is one mark: …
            if (c == u'.' && i + 2 < tokens.size() && tokens[i + 1].text == u"." &&
                tokens[i + 2].text == u".") {
                out.closing(u"…");
                previousWord.clear();
                i += 3;
                continue;
            }
            // The point after a label's number is no full stop: "Table 7.5. List of …".
            if (c == u'.' && i > 0 && tokens[i - 1].kind == Kind::Number && i + 2 < tokens.size() &&
                tokens[i + 1].kind == Kind::Space && tokens[i + 2].kind == Kind::Word) {
                // In "7.5. List" tokenize keeps "7.5" as the number, since its second point has no
                // digit after it; that point is the token handled here.
                out.closing(u". ");
                previousWord.clear();
                ++i;
                continue;
            }
            // Marks without a Chinese form, such as "/" or "[", are written unchanged.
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

        // "5 seconds" is 5秒; the word alone is the ordinal (第二).
        if (i >= 2 && tokens[i - 1].kind == Kind::Space && tokens[i - 2].kind == Kind::Number &&
            (token.text == u"second" || token.text == u"seconds")) {
            order.content();
            out.word(u"秒");
            wroteWord = true;
            previousWord.clear();
            ++i;
            continue;
        }

        // Token i is a word here, so at least one word and ends[0] exist. The rules below all read
        // this key, these ends and this spelling, and they hold until the next word is reached.
        const int words = phraseAt(tokens, i, kLongestPhrase, key, ends, &surface);
        // Must be read before the flag is set in the next line, or no word would ever count as the
        // opening one.
        const bool sentenceStart = !wroteWord;
        wroteWord = true;

        // User words first: they win over every rule.
        bool done = false;
        if (m_user && !m_user->isEmpty()) {
            // Longest first, so an entry for "hard disk drive" is not broken up by one for "hard
            // disk".
            for (int n = words; n >= 1 && !done; --n) {
                // A word written exactly like the text wins over one that differs in case.
                const std::u16string* hit =
                    m_userCased ? m_userCased->find(firstWords(surface, n)) : nullptr;
                if (!hit)
                    hit = m_user->find(firstWords(key, n));
                if (hit) {
                    order.content();
                    out.word(*hit);
                    i = ends[n - 1];
                    done = true;
                }
            }
        }
        if (done) {
            // Leaves nothing for "of" or a title's point to go by, and no expected part of speech
            // for the next word.
            previousWord.clear();
            previousRole = Role::Unknown;
            continue;
        }

        // Negated auxiliaries and fixed phrases ("could not", "there is no", "used for").
        std::u16string_view auxiliary;
        if (const int n = EnglishGrammar::auxiliaryPhrase(key, auxiliary); n > 0) {
            order.boundary();
            // The word after the auxiliary: with "is not available" and n = 2, the three-word
            // start less "is not" and its blank leaves "available". The test of n against words is
            // needed because without a further word the cut would begin past the end and substr
            // would throw.
            const std::u16string nextAfter(
                n < words ? firstWords(key, n + 1).substr(firstWords(key, n).size() + 1)
                          : std::u16string_view());
            // After a negated "be" the next word decides: "is not available" takes 不, "is not
            // installed" takes 未被, and anything else takes the phrase's own translation. That next
            // word is not used up; it is translated in the next pass.
            const bool beNot =
                firstWords(key, n).ends_with(u" not") && isBeForm(firstWords(key, 1));
            if (beNot && isAdjective(nextAfter))
                out.word(u"不");
            else if (beNot && pastParticipleBase(nextAfter))
                out.word(u"未被");
            else
                out.word(auxiliary);
            i = ends[size_t(n) - 1];
            previousWord.clear();
            previousRole = Role::Verb;
            continue;
        }

        // A message that opens with "-ing" says what is going on: "Downloading …" 正在下载.
        if (const std::u16string first(firstWords(key, 1));
            sentenceStart && first.size() > 5 && first.ends_with(u"ing") && !ingNoun(first) &&
            !statesSomething(sentence)) {
            // Three stems are tried: "downloading" is found as "download", "storing" as "store"
            // with the "e" put back, and "running" as "run" with the doubled letter taken off. If
            // none is a verb, the later rules get the word.
            const std::u16string stem = first.substr(0, first.size() - 3);
            for (const std::u16string& base :
                 {stem, stem + u"e", stem.substr(0, stem.size() - 1)}) {
                if (!isVerb(base))
                    continue;
                order.boundary();
                out.word(u"正在");
                out.word(verbTranslation(base));
                done = true;
                break;
            }
            if (done) {
                ++i;
                previousWord.clear();
                continue;
            }
        }
        // Professional glossaries, longest first.
        if (m_professional && !m_professional->isEmpty()) {
            for (int n = words; n >= 1 && !done; --n) {
                if (const std::u16string* hit = m_professional->find(firstWords(key, n))) {
                    // An imperative opens the sentence ("Install …"): no noun phrase yet.
                    // Before a name it is the name's noun ("Package %s …").
                    const size_t after = ends[n - 1] + 1;
                    // ends[n - 1] is normally the blank after the phrase, so a name would start
                    // one token further on.
                    const bool beforeName = after < tokens.size() && nextSpan < spans.size() &&
                                            spans[nextSpan].start ==
                                                size_t(tokens[after].text.data() - sentence.data());
                    if (sentenceStart && isVerb(firstWords(key, 1)) && !beforeName)
                        order.boundary();
                    else
                        order.content();
                    out.word(*hit);
                    i = ends[n - 1];
                    done = true;
                }
            }
        }
        // An inflected glossary word ("opens", "packages"), or one written with a hyphen
        // for its blank ("command-line").
        if (!done && m_professional && !m_professional->isEmpty() &&
            !m_function.find(firstWords(key, 1))) {
            const std::u16string word(firstWords(key, 1));
            std::u16string spaced = word;
            // The whole word changes at once, so "command-line" is looked up as "command line".
            std::replace(spaced.begin(), spaced.end(), u'-', u' ');
            const std::u16string* hit = spaced != word ? m_professional->find(spaced) : nullptr;
            // Participles are held back for the passive and perfect rules below, which need the
            // word "installed" itself to write 被安装 or 已安装.
            if (!hit && !pastParticipleBase(word))
                hit = glossaryBaseForm(word);
            if (hit) {
                order.content();
                out.word(*hit);
                ++i;
                done = true;
            }
        }
        if (done) {
            previousWord.clear();
            previousRole = Role::Unknown;
            continue;
        }

        // Phrases led by a negation or an auxiliary are glosses, not phrases ("not know").
        const std::u16string_view lead = firstWords(key, 1);
        const bool phraseLead =
            !(lead == u"not" || isDoForm(lead) || isBeForm(lead) || lead == u"to" ||
              lead == u"of" || !EnglishGrammar::locative(lead).before.empty());
        // Only phrases of two or more words are looked up here. With a lead ruled out above, the
        // loop starts at 1 and doesn't run.
        for (int n = phraseLead ? words : 1; n >= 2 && !done; --n) {
            if (const auto hit = m_words.find(firstWords(key, n))) {
                order.content();
                out.word(hit->value);
                i = ends[n - 1];
                done = true;
            }
        }
        if (done) {
            previousWord.clear();
            previousRole = Role::Unknown;
            continue;
        }

        const std::u16string lower = key.substr(0, key.find(u' '));
        std::u16string nextLower;
        // When the second word is also the last, find returns npos and the count becomes huge;
        // substr cuts it at the end of the key. nextLower stays empty if a mark, a number or a
        // wider gap comes next.
        if (words >= 2)
            nextLower =
                key.substr(lower.size() + 1, key.find(u' ', lower.size() + 1) - lower.size() - 1);
        // From here on i is already past the current word: tokens[i - 1] is that word, and ends[1]
        // is the place after the next one. A rule that uses up more tokens sets i again.
        ++i;
        // Kept for the "of" rule, because previousWord is overwritten in the next line.
        const std::u16string prior = previousWord;
        previousWord = lower;

        // "do not" is just "not"; "is going" is an ongoing "go".
        if (isDoForm(lower) && (nextLower == u"not" || nextLower == u"n't"))
            continue;
        // "Mr. Brown" is "布朗先生": the title follows the name.
        if (isTitle(lower) && lower != u"no" && lower != u"etc" && i + 2 < tokens.size()) {
            // The point and the blank are each optional. An ASCII letter not above "Z" is a
            // capital, and that is what marks the next word as a name.
            size_t next = i;
            if (tokens[next].kind == Kind::Punct && tokens[next].text == u".")
                ++next;
            if (next < tokens.size() && tokens[next].kind == Kind::Space)
                ++next;
            if (next < tokens.size() && tokens[next].kind == Kind::Word &&
                isAsciiLetter(tokens[next].text[0]) && tokens[next].text[0] <= u'Z') {
                // A name after a title is a name: "Mr. Brown" is not brown.
                order.content();
                // Written as spelled, with no lookup, and the title follows it; i then moves past
                // the name.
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
            order.boundary();
            out.word(u"有");
            i = ends.size() >= 2 ? ends[1] : i;
            continue;
        }
        // "X of Y" is "Y的X"; "one of", "because of" and the like stay as they are.
        if (lower == u"of") {
            // "each of the files" is 每个文件: a quantity takes its noun directly.
            if (EnglishGrammar::isDeterminer(prior))
                continue;
            // For words like "one" the test stops before order.of() is called, so nothing is
            // moved. When order.of() itself refuses, 的 is written in place as well, and the link
            // between the two nouns is not lost.
            if (EnglishGrammar::keepsOfInPlace(prior) || !order.of())
                out.word(u"的");
            continue;
        }
        // The word before, whatever wrote it (a glossary word clears previousWord).
        if (lower == u"if" && i >= 3 && tokens[i - 2].kind == Kind::Space &&
            tokens[i - 3].kind == Kind::Word && asksWhether(lowered(tokens[i - 3].text))) {
            order.boundary();
            out.word(u"是否");
            continue;
        }
        // A relative clause goes before its noun.
        if ((lower == u"which" || lower == u"who") && !nextLower.empty() &&
            !m_function.find(nextLower) && order.relative())
            continue;
        // If the helper can't place the purpose, the condition fails and "for" goes on as an
        // ordinary function word.
        if (lower == u"for" && !nextLower.empty() &&
            (EnglishGrammar::isDeterminer(nextLower) || !m_function.find(nextLower)) &&
            order.purpose(u"用于"))
            continue;
        if (const EnglishGrammar::Locative l = EnglishGrammar::locative(lower); !l.before.empty()) {
            // Only before a noun phrase ("in the directory"), not as a particle ("log in").
            if (!nextLower.empty() &&
                (EnglishGrammar::isDeterminer(nextLower) || !m_function.find(nextLower))) {
                order.locative(l.before, l.after, l.temporal);
                continue;
            }
        }
        // Passive and perfect: "is installed" 被安装, "has installed" 已安装.
        const bool finiteBe = isBeForm(lower) && lower != u"be" && lower != u"been";
        if ((isBeForm(lower) || lower == u"has" || lower == u"have" || lower == u"had") &&
            !nextLower.empty()) {
            // "is installed" is passive, "has installed" perfect, and "has been installed" both:
            // the participle is then the third word, i goes on at ends[2], and 已, 被 and the verb
            // give 已被安装.
            const bool perfect = !isBeForm(lower);
            std::u16string participle = nextLower;
            size_t after = ends.size() >= 2 ? ends[1] : i;
            bool passive = !perfect;
            if (perfect && participle == u"been" && words >= 3) {
                participle =
                    std::u16string(firstWords(key, 3).substr(firstWords(key, 2).size() + 1));
                after = ends[2];
                passive = true;
            }
            // An adjective from the table that doesn't end in "ed" is left to the rule that writes
            // 很; words in "ed" are read as passive even if the table lists them.
            if (const auto base = pastParticipleBase(participle);
                base && !(m_adjectives.find(participle) && !participle.ends_with(u"ed"))) {
                order.boundary();
                std::u16string verb = verbTranslation(*base);
                if (perfect)
                    out.word(u"已");
                i = after;
                // "installed by root": 由root安装.
                if (passive && i + 1 < tokens.size() && tokens[i].kind == Kind::Space &&
                    tokens[i + 1].kind == Kind::Word && lowered(tokens[i + 1].text) == u"by") {
                    out.word(u"由");
                    // Passes the blank and "by". The verb is handed to the order helper rather
                    // than written, because it has to wait until the agent's words are out.
                    i += 2;
                    order.verbAfterAgent(std::move(verb));
                } else {
                    if (passive)
                        out.word(u"被");
                    out.word(verb);
                }
                previousWord.clear();
                continue;
            }
        }
        // Only the verb "be" is dealt with here; the adjective follows in the next pass.
        if (finiteBe && m_adjectives.find(nextLower)) {
            order.boundary();
            // A computing term says its state by itself: "is invalid" 无效, "is missing" 缺少.
            if (!(m_professional && m_professional->find(nextLower)))
                out.word(u"很");
            continue;
        }
        if (lower == u"be" && m_adjectives.find(nextLower))
            continue; // "cannot be empty" is 不能空
        if (isBeForm(lower) && nextLower.size() > 4 && nextLower.ends_with(u"ing")) {
            // The "-ing" word itself is left for the next pass, where its base form can be looked
            // up.
            order.boundary();
            out.word(u"正在");
            continue;
        }
        if (EnglishGrammar::isDeterminer(lower)) {
            order.determiner();
        } else if (m_function.find(lower)) {
            // A function word ends the noun phrase that was being collected.
            order.boundary();
        } else if (isVerb(lower) && (sentenceStart || (order.hasPending() && order.words() > 0))) {
            // An imperative at the start, or the verb after "the users of the system".
            order.boundary();
        } else {
            order.content();
        }
        // An imperative opens the sentence: "Open the file".
        const Role role =
            sentenceStart && EnglishGrammar::isDeterminer(nextLower) ? Role::Verb : previousRole;
        // Must come after role is settled: the old value applies to this word, the new one to the
        // next. In "to file", "to" sets the verb role and "file" is looked up with it.
        previousRole = roleAfter(lower, previousRole);
        // A participle standing alone ("removed") in its glossary sense.
        if (const auto base = pastParticipleBase(lower))
            if (const std::u16string* hit = glossaryWord(*base)) {
                out.word(*hit);
                continue;
            }
        if (auto t = wordTranslation(lower, role)) {
            out.word(*t);
            continue;
        }
        // Tried only after the word as a whole, so a form with an entry of its own is not reduced
        // to its base.
        if (auto t = baseFormTranslation(lower, role)) {
            out.word(*t);
            continue;
        }
        // A hyphenated word not known as a whole goes part by part; one with a part of
        // one or two letters is a name ("sh-utils": "sh" was 吁, the hush).
        const auto shortPart = [&] {
            // Looks at each part before a hyphen and, after the loop, at the last one. "sh-utils"
            // stops at its first part, which has two letters.
            size_t from = 0;
            for (size_t to; (to = lower.find(u'-', from)) != std::u16string::npos; from = to + 1)
                if (to - from <= 2)
                    return true;
            return lower.size() - from <= 2;
        };
        if (lower.find(u'-') != std::u16string::npos && shortPart()) {
            out.word(token.text);
            continue;
        }
        if (lower.find(u'-') != std::u16string::npos) {
            size_t start = 0;
            // Here the name means this token's spelling, not the sentence passed to translate.
            // Lower case is made character by character, so positions found in lower fit this text
            // too.
            const std::u16string_view original = token.text;
            // The last part runs to the end of the word, which puts start one past the length and
            // ends the loop. Parts that are not known keep their own spelling.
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
        // Nothing knew the word, so it stays in English with its capitals.
        out.word(token.text);
    }
    // Closes the last noun phrase; it has to happen before the text is taken, as the order helper
    // works on that same output.
    order.boundary();
    return std::move(out.text());
}
