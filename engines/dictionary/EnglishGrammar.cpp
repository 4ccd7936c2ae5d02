/*
 * Tells a translator which English wordings need fixed Chinese, using static tables and functions
 * that keep no state between calls. Contractions have to be read out first, because the auxiliary
 * table holds only full spellings such as "does not". The lookups compare exactly, so they need
 * lower-case words joined by single spaces, while the contraction step keeps the text's own case
 * and leaves lowering to the caller. Phrases are matched at the start of a key for auxiliaries and
 * at its end for times. The Chinese handed back is a view of a string literal, so it stays valid
 * after the call.
 */
#include "EnglishGrammar.h"

#include "TextUnits.h"

#include <utility>

using namespace TextUnits;

namespace {

using Pair = std::pair<std::u16string_view, std::u16string_view>;

// Longest first where one is the start of another.
const Pair kAuxiliaries[] = {
    {u"there is no longer", u"不再有"},
    {u"there are no longer", u"不再有"},
    {u"there is no", u"没有"},
    {u"there are no", u"没有"},
    {u"there was no", u"没有"},
    {u"there were no", u"没有"},
    {u"there is not", u"没有"},
    {u"there are not", u"没有"},
    {u"there will be no", u"将没有"},
    {u"could not be", u"无法被"},
    {u"cannot be", u"无法被"},
    {u"can not be", u"无法被"},
    {u"could not", u"无法"},
    // Software says 无法 for "cannot", nine times in ten in the tools' own translations.
    {u"cannot", u"无法"},
    {u"can not", u"无法"},
    {u"will not be", u"不会被"},
    {u"will not", u"不会"},
    {u"would not", u"不会"},
    {u"should not", u"不应"},
    {u"must not", u"不得"},
    {u"may not", u"不可以"},
    {u"might not", u"可能不"},
    {u"need not", u"不必"},
    {u"does not", u"不"},
    {u"do not", u"不"},
    {u"did not", u"没有"},
    {u"has not been", u"尚未被"},
    {u"have not been", u"尚未被"},
    {u"has not", u"没有"},
    {u"have not", u"没有"},
    {u"had not", u"没有"},
    {u"is no longer", u"不再"},
    {u"are no longer", u"不再"},
    {u"no longer", u"不再"},
    // "File not found" is 未找到, not 不查找: a status, not a refusal to look.
    {u"was not found", u"未找到"},
    {u"were not found", u"未找到"},
    {u"is not found", u"未找到"},
    {u"are not found", u"未找到"},
    {u"not found", u"未找到"},
    {u"is not", u"不是"},
    {u"are not", u"不是"},
    {u"was not", u"不是"},
    {u"were not", u"不是"},
    {u"is to be", u"将"},
    {u"are to be", u"将"},
    {u"is used for", u"用于"},
    {u"are used for", u"用于"},
    {u"is used to", u"用来"},
    {u"are used to", u"用来"},
    {u"is used as", u"用作"},
    {u"are used as", u"用作"},
    {u"used for", u"用于"},
    {u"not only", u"不仅"},
    {u"are you sure you want", u"你确定要"},
    {u"are you sure", u"你确定"},
    {u"do you want to", u"你要"},
    {u"would you like to", u"你想"},
    {u"permission denied", u"权限被拒绝"},
    {u"failed to", u"无法"},
    {u"in order to", u"为了"},
    {u"in order for", u"为了让"},
    {u"at least", u"至少"},
    {u"no such", u"没有"},
};

// These are tried before the endings because cutting "n't" would leave a stem that is no word:
// "can't" would become "ca not" and "won't" "wo not".
const Pair kWholeContractions[] = {{u"can't", u"cannot"},
                                   {u"won't", u"will not"},
                                   {u"shan't", u"shall not"},
                                   {u"ain't", u"is not"}};
// The "n" belongs to the ending, so "don't" leaves "do" and gains " not". Each expansion starts
// with the space that separates the two words.
const Pair kEndings[] = {{u"n't", u" not"},  {u"'re", u" are"}, {u"'ve", u" have"},
                         {u"'ll", u" will"}, {u"'m", u" am"},   {u"'d", u" would"}};

// "'s" is "is" only after these; elsewhere it marks a possessive.
const std::u16string_view kIsBefore[] = {u"it",  u"that", u"there", u"what", u"here", u"he",
                                         u"she", u"who",  u"where", u"how",  u"this", u"let"};

// Order is free here as long as no entry is the tail of another. If "boot time" were added, it
// would have to follow "at boot time", since the first match wins.
const Pair kTimes[] = {
    {u"every day", u"每天"},   {u"every week", u"每周"},    {u"every month", u"每月"},
    {u"every time", u"每次"},  {u"every hour", u"每小时"},  {u"at boot time", u"在启动时"},
    {u"at boot", u"在启动时"}, {u"at the moment", u"目前"}, {u"by default", u"默认"},
    {u"today", u"今天"},       {u"yesterday", u"昨天"},     {u"tomorrow", u"明天"},
    {u"now", u"现在"},         {u"daily", u"每天"},         {u"weekly", u"每周"},
    {u"at once", u"立即"},     {u"immediately", u"立即"},   {u"later", u"稍后"},
};

// Steps back over n spaces and returns what follows the last one found: for "restart it at once"
// and n = 2 it stops at index 10 and returns "at once". A key of exactly n words comes back whole,
// a shorter one as an empty view. n must be at least 1.
std::u16string_view lastWords(std::u16string_view key, int n)
{
    size_t at = key.size();
    for (int k = 0; k < n; ++k) {
        // Searching from at - 1 skips the space found in the previous round; the test for 0 keeps
        // the unsigned index from wrapping.
        const size_t space = key.rfind(u' ', at == 0 ? 0 : at - 1);
        if (space == std::u16string_view::npos || at == 0)
            return k == n - 1 ? key : std::u16string_view();
        at = space;
    }
    return key.substr(at + 1);
}

// Counts spaces plus one, so a doubled, leading or trailing space would count as an extra word.
// Empty text has 0 words.
int wordCount(std::u16string_view s)
{
    int n = s.empty() ? 0 : 1;
    for (char16_t c : s)
        n += c == u' ';
    return n;
}

} // namespace

namespace EnglishGrammar {

std::u16string expandContractions(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        if (!isAsciiLetter(text[i])) {
            out += text[i++];
            continue;
        }
        // A word with its inner apostrophes.
        size_t j = i;
        // An apostrophe, straight or curly, joins the word only when a letter follows, so a
        // closing quote or the mark in "users'" is left outside and copied as it is.
        while (j < text.size() &&
               (isAsciiLetter(text[j]) || ((text[j] == u'\'' || text[j] == 0x2019) &&
                                           j + 1 < text.size() && isAsciiLetter(text[j + 1]))))
            ++j;
        std::u16string word(text.substr(i, j - i));
        // Lowering and straightening the apostrophe replace one character by one, so lengths
        // measured on lower can be used to cut word, which still has its own case.
        std::u16string lower;
        for (char16_t c : word)
            lower += c == 0x2019 ? u'\'' : toLower(c);
        i = j;
        bool done = false;
        for (const auto& [contracted, expanded] : kWholeContractions) {
            if (lower == contracted) {
                std::u16string e(expanded);
                // The table is in lower case, so a leading capital is put back: "Can't" gives
                // "Cannot". Only the first letter is restored, and "CAN'T" gives "Cannot" too.
                if (word[0] >= u'A' && word[0] <= u'Z')
                    e[0] = char16_t(e[0] - 32);
                out += e;
                done = true;
                break;
            }
        }
        for (const auto& [ending, expanded] : kEndings) {
            // The size test demands a stem before the ending, and done stops a word from being
            // written twice.
            if (done || lower.size() <= ending.size() || !lower.ends_with(ending))
                continue;
            out += std::u16string_view(word).substr(0, word.size() - ending.size());
            out += expanded;
            done = true;
        }
        // "it's" becomes "it is", but "user's" has a stem outside the list and falls through to be
        // copied unchanged.
        if (!done && lower.size() > 2 && lower.ends_with(u"'s")) {
            const std::u16string_view stem = std::u16string_view(lower).substr(0, lower.size() - 2);
            for (std::u16string_view w : kIsBefore) {
                if (stem == w) {
                    out += std::u16string_view(word).substr(0, word.size() - 2);
                    out += u" is";
                    done = true;
                    break;
                }
            }
        }
        if (!done)
            out += word;
    }
    return out;
}

// The first entry that fits wins, so "cannot be opened" matches "cannot be" and returns 2 rather
// than stopping at "cannot". When nothing fits it returns 0 and leaves chinese untouched.
int auxiliaryPhrase(std::u16string_view key, std::u16string_view& chinese)
{
    for (const auto& [english, translation] : kAuxiliaries) {
        // The phrase must end at a space or at the end of the key; otherwise "is nothing" would
        // match "is not". The index is read only once the prefix has matched and the key is known
        // to be longer.
        if (key.substr(0, english.size()) == english &&
            (key.size() == english.size() || key[english.size()] == u' ')) {
            chinese = translation;
            return wordCount(english);
        }
    }
    return 0;
}

bool isDeterminer(std::u16string_view w)
{
    static const std::u16string_view words[] = {
        u"the",  u"a",     u"an",  u"this", u"that", u"these", u"those",
        u"my",   u"your",  u"his", u"her",  u"its",  u"our",   u"their",
        u"each", u"every", u"any", u"some", u"all",  u"no",    u"another"};
    for (auto d : words)
        if (d == w)
            return true;
    return false;
}

bool keepsOfInPlace(std::u16string_view w)
{
    static const std::u16string_view words[] = {
        u"one",    u"some", u"all",      u"most",    u"many",    u"each",    u"any",
        u"none",   u"both", u"several",  u"few",     u"because", u"instead", u"out",
        u"front",  u"kind", u"sort",     u"type",    u"lot",     u"lots",    u"part",
        u"plenty", u"more", u"less",     u"much",    u"either",  u"neither", u"ahead",
        u"think",  u"made", u"consists", u"consist", u"aware",   u"full"};
    for (auto d : words)
        if (d == w)
            return true;
    return false;
}

Locative locative(std::u16string_view w)
{
    // Entries without a third value keep temporal false. "at" has an empty after, so it puts
    // nothing behind the noun; a word not listed is told apart by its empty before.
    static const std::pair<std::u16string_view, Locative> table[] = {
        {u"in", {u"在", u"中"}},
        {u"inside", {u"在", u"内"}},
        {u"within", {u"在", u"内"}},
        {u"on", {u"在", u"上"}},
        {u"under", {u"在", u"下"}},
        {u"before", {u"在", u"之前", true}},
        {u"after", {u"在", u"之后", true}},
        {u"during", {u"在", u"期间", true}},
        {u"behind", {u"在", u"后面"}},
        {u"below", {u"在", u"下面"}},
        {u"above", {u"在", u"上面"}},
        {u"outside", {u"在", u"外"}},
        {u"between", {u"在", u"之间"}},
        {u"among", {u"在", u"中"}},
        {u"at", {u"在", u""}},
    };
    for (const auto& [english, l] : table)
        if (english == w)
            return l;
    return {};
}

int trailingTimePhrase(std::u16string_view key, std::u16string_view& chinese)
{
    for (const auto& [english, translation] : kTimes) {
        const int n = wordCount(english);
        // The key must have more words than the phrase, so "restart it today" returns 1 but
        // "today" alone returns 0: there would be nothing left to put the time in front of.
        if (lastWords(key, n) == english && wordCount(key) > n) {
            chinese = translation;
            return n;
        }
    }
    return 0;
}

} // namespace EnglishGrammar
