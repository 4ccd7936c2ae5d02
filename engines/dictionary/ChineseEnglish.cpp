#include "ChineseEnglish.h"

#include "OutputText.h"
#include "TechnicalSpans.h"
#include "TextUnits.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>

using namespace TextUnits;

namespace {

// A letter of an alphabet or syllabary other than Chinese and Japanese
// ("José", "мир", "한국어"): it belongs to a word that goes out whole.
bool isWordLetter(char16_t c)
{
    return isAsciiLetter(c) || (c >= 0x80 && !isHan(c) && !isKana(c) && u_isalpha(c));
}

bool isWordMark(char16_t c)
{
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// The least upper limit on word length that segment() tries; glossaryLongest() can raise it.
constexpr int kLongestWord = 16;
// Preferred words always win the segmentation over whatever else covers them.
constexpr double kUserScore = 1000.0;
// Worth a factor of e^12, about 163,000, in frequency.
constexpr double kProfessionalBonus = 12.0; // in log units of frequency
// A function word counts at least this much, however rare the main table says it is.
constexpr uint32_t kFunctionWeight = 5000;

enum class PunctKind
{
    None,
    Closing,
    Opening
};

// An empty mapped with Closing or Opening means that the character is already English and is
// copied as it is; with None, mapped is not set at all. The kind tells translate() whether to call
// closing() or opening() on the output.
PunctKind englishPunct(char16_t c, std::u16string_view& mapped)
{
    switch (c) {
    case u'，':
    case u'、':
        mapped = u",";
        return PunctKind::Closing;
    case u'。':
    case u'．':
        mapped = u".";
        return PunctKind::Closing;
    case u'！':
        mapped = u"!";
        return PunctKind::Closing;
    case u'？':
        mapped = u"?";
        return PunctKind::Closing;
    case u'：':
        mapped = u":";
        return PunctKind::Closing;
    case u'；':
        mapped = u";";
        return PunctKind::Closing;
    case u'…':
        mapped = u"...";
        return PunctKind::Closing;
    case u'）':
        mapped = u")";
        return PunctKind::Closing;
    case u'”':
    case u'」':
    case u'》':
    case u'』':
        mapped = u"\"";
        return PunctKind::Closing;
    case u'’':
        mapped = u"'";
        return PunctKind::Closing;
    case u'（':
        mapped = u"(";
        return PunctKind::Opening;
    case u'“':
    case u'「':
    case u'《':
    case u'『':
        mapped = u"\"";
        return PunctKind::Opening;
    case u'‘':
        mapped = u"'";
        return PunctKind::Opening;
    case u'—':
        mapped = u"-";
        return PunctKind::Closing;
    case u',':
    case u'.':
    case u'!':
    case u'?':
    case u':':
    case u';':
    case u')':
        mapped = {};
        return PunctKind::Closing;
    case u'(':
        mapped = {};
        return PunctKind::Opening;
    default:
        return PunctKind::None;
    }
}

bool isSentenceEnd(char16_t c)
{
    // Closing quotes count too, since a quoted sentence ends with the quote after its full stop.
    return c == u'。' || c == u'！' || c == u'？' || c == u'.' || c == u'!' || c == u'?' ||
           c == u'…' || c == u'”' || c == u'」' || c == u'』' || c == u'"';
}

// The value of a digit, ASCII or full-width, or -1.
int digitValue(char16_t c)
{
    if (isAsciiDigit(c))
        return c - u'0';
    if (c >= 0xFF10 && c <= 0xFF19)
        return c - 0xFF10;
    return -1;
}

// A number of up to maxDigits digits at i, moving i past it; -1 when there is none.
int numberAt(std::u16string_view s, size_t& i, size_t maxDigits)
{
    size_t j = i;
    int value = 0;
    while (j < s.size() && j - i < maxDigits && digitValue(s[j]) >= 0)
        value = value * 10 + digitValue(s[j++]);
    if (j == i || (j < s.size() && digitValue(s[j]) >= 0))
        return -1;
    i = j;
    return value;
}

// A date at i in its English form ("2024年5月3日" is "May 3, 2024", "5月3日"
// "May 3", "2024年5月" "May 2024", "2024年" "2024"), and its length; 0 when
// none starts there. Word by word it came out as "2024 grain 5 moon 3 day".
size_t dateAt(std::u16string_view s, size_t i, std::u16string& english)
{
    static const char16_t* const kMonths[] = {u"January",   u"February", u"March",    u"April",
                                              u"May",       u"June",     u"July",     u"August",
                                              u"September", u"October",  u"November", u"December"};
    size_t at = i;
    int year = numberAt(s, at, 4);
    if (year >= 0 && at < s.size() && s[at] == u'年') {
        ++at;
    } else {
        year = -1;
        at = i;
    }
    size_t monthEnd = at;
    const int month = numberAt(s, monthEnd, 2);
    if (month < 1 || month > 12 || monthEnd >= s.size() || s[monthEnd] != u'月') {
        // A year alone only with four digits: "10年" is ten years.
        if (year < 0 || at - i != 5)
            return 0;
        english = decimal(year);
        return at - i;
    }
    at = monthEnd + 1;
    english = kMonths[month - 1];
    size_t dayEnd = at;
    const int day = numberAt(s, dayEnd, 2);
    const bool hasDay =
        day >= 1 && day <= 31 && dayEnd < s.size() && (s[dayEnd] == u'日' || s[dayEnd] == u'号');
    if (hasDay) {
        english += u' ' + decimal(day);
        at = dayEnd + 1;
    }
    if (year >= 0)
        english += (hasDay ? u", " : u" ") + decimal(year);
    return at - i;
}

// A time of day at i ("10点30分" is "10:30", also with 时), and its length; 0
// when none starts there. Word by word it came out as "10 o'clock 30 divide".
size_t clockTimeAt(std::u16string_view s, size_t i, std::u16string& english)
{
    size_t at = i;
    const int hour = numberAt(s, at, 2);
    if (hour < 0 || hour > 24 || at >= s.size() || (s[at] != u'点' && s[at] != u'时'))
        return 0;
    ++at;
    const int minute = numberAt(s, at, 2);
    if (minute < 0 || minute > 59 || at >= s.size() || s[at] != u'分')
        return 0;
    english = decimal(hour) + u':' + (minute < 10 ? u"0" : u"") + decimal(minute);
    return at + 1 - i;
}

// A length of time at i ("10年" is "10 years", "13个月" "13 months", "2周" "2
// weeks"), and its length; 0 when none starts there. Word by word "年" was
// "grain", "个月" "moon" and "周" "make a circuit".
size_t durationAt(std::u16string_view s, size_t i, std::u16string& english)
{
    static const std::pair<std::u16string_view, std::u16string_view> kUnits[] = {
        {u"个月", u"month"}, {u"个星期", u"week"}, {u"星期", u"week"},
        {u"小时", u"hour"},  {u"分钟", u"minute"}, {u"年", u"year"},
        {u"周", u"week"},    {u"天", u"day"},      {u"秒", u"second"}};
    size_t at = i;
    const int count = numberAt(s, at, 6);
    if (count < 0)
        return 0;
    for (const auto& [chinese, unit] : kUnits) {
        if (s.substr(at, chinese.size()) == chinese) {
            english = decimal(count) + u' ' + std::u16string(unit) + (count == 1 ? u"" : u"s");
            return at + chinese.size() - i;
        }
    }
    return 0;
}

} // namespace

ChineseEnglish::ChineseEnglish(const MappedLexicon& lexicon, bool traditionalSource)
    : m_words(lexicon.table("words")), m_function(lexicon.table("func")),
      m_pinyin(lexicon.table("pinyin")), m_participles(lexicon.table("participle")),
      m_measures(lexicon.table("measure")), m_verbs(lexicon.table("verb")),
      m_toSimplified(lexicon.table("t2s")), m_traditional(traditionalSource)
{
    // Subtracted from the log of a weight in wordScore(), which turns counts into log frequencies.
    // The floor of 1000 keeps it at about 6.9 or more, also when aux() is zero.
    m_logTotal = std::log(double(std::max<uint32_t>(m_words.aux(), 1000)));
}

std::u16string ChineseEnglish::sourceKey(std::u16string_view word) const
{
    // Trimmed and converted in the same way as the sentence itself, so that a traditional key can
    // match the simplified words translate() looks up.
    const std::u16string key = trimmed(word);
    return m_traditional ? m_toSimplified.convert(key) : key;
}

double ChineseEnglish::wordScore(std::u16string_view word) const
{
    if (m_user && m_user->find(word))
        return kUserScore * double(word.size());
    // A professional word is preferred, not forced: a single character of it must
    // not break up the words it stands in ("本" of "日本").
    const double bonus =
        word.size() >= 2 && m_professional && m_professional->find(word) ? kProfessionalBonus : 0;
    // The larger of the two tables' weights counts, so a word in both is not penalised for a low
    // count in one.
    uint32_t weight = m_function.find(word) ? kFunctionWeight : 0;
    // A word without a gloss would only be spelt out character by character.
    if (const auto hit = m_words.find(word); hit && (!hit->value.empty() || word.size() == 1))
        weight = std::max(weight, std::max<uint32_t>(hit->weight, 1));
    if (weight > 0)
        return std::log(double(weight)) - m_logTotal + bonus;
    // A professional word that neither table gives a weight is scored as if its weight were 1,
    // plus the bonus.
    if (bonus > 0)
        return -m_logTotal + bonus;
    // Any single character gets a finite score, however unknown; this guarantees that segment()
    // can always cover the run. A longer unknown string is no word at all.
    return word.size() == 1 ? -m_logTotal : -INFINITY;
}

void ChineseEnglish::segment(std::u16string_view run, std::vector<std::u16string_view>& words) const
{
    const size_t n = run.size();
    // best[i] is the highest total score for the text from i to the end, and length[i] the length
    // of the first word in that solution. best[n] is 0, the score of no text.
    std::vector<double> best(n + 1, 0.0);
    std::vector<int> length(n + 1, 1);
    const int longest = std::max(kLongestWord, glossaryLongest());
    // Right to left, because each position needs the finished totals of all the later ones.
    for (size_t i = n; i-- > 0;) {
        best[i] = -INFINITY;
        for (int len = 1; len <= longest && i + size_t(len) <= n; ++len) {
            const double score = wordScore(run.substr(i, size_t(len)));
            if (score == -INFINITY)
                continue;
            // Strictly greater, so on a tie the shorter first word, tried earlier, is kept.
            if (score + best[i + size_t(len)] > best[i]) {
                best[i] = score + best[i + size_t(len)];
                length[i] = len;
            }
        }
    }
    // The chosen lengths are followed from the front. The words are views into run and stay valid
    // only as long as its text does.
    for (size_t i = 0; i < n; i += size_t(length[i]))
        words.push_back(run.substr(i, size_t(length[i])));
}

// Pronouns after a verb or preposition take their object form ("喜欢他" is "like him").
static std::u16string_view objectForm(std::u16string_view word)
{
    static const std::pair<std::u16string_view, std::u16string_view> forms[] = {
        {u"我", u"me"},     {u"他", u"him"},    {u"她", u"her"},  {u"我们", u"us"},
        {u"他们", u"them"}, {u"她们", u"them"}, {u"咱们", u"us"},
    };
    // The whole word must match, so a longer word that merely contains a pronoun is not affected;
    // an empty result means that there is no object form.
    for (const auto& [chinese, english] : forms)
        if (chinese == word)
            return english;
    return {};
}

// Words that a measure word follows ("这本", "三个").
static bool countsBefore(std::u16string_view word)
{
    static const std::u16string_view words[] = {u"这", u"那", u"哪", u"每", u"几",   u"一",
                                                u"两", u"各", u"某", u"该", u"多少", u"这些",
                                                u"二", u"三", u"四", u"五", u"十",   u"百"};
    // Compares with the whole preceding word as segment() cut it, so a numeral of several
    // characters matches only if it is listed itself.
    for (auto w : words)
        if (w == word)
            return true;
    return false;
}

// Words after which a new clause, with its own subject, begins.
static bool opensClause(std::u16string_view word)
{
    static const std::u16string_view words[] = {u"因为", u"所以", u"但是", u"但",   u"可是",
                                                u"如果", u"虽然", u"而且", u"或者", u"然后",
                                                u"就",   u"和",   u"也",   u"而"};
    for (auto w : words)
        if (w == word)
            return true;
    return false;
}

void ChineseEnglish::gloss(std::u16string_view word, OutputText& out) const
{
    // The order sets the priority: user, professional, function words, main table. A hit in the
    // first three ends the search whatever its text, while an entry without a gloss in the main
    // table falls through to the spelling below.
    if (const std::u16string* hit = m_user ? m_user->find(word) : nullptr) {
        out.word(*hit);
        return;
    }
    if (const std::u16string* hit = m_professional ? m_professional->find(word) : nullptr) {
        out.word(*hit);
        return;
    }
    if (const auto hit = m_function.find(word)) {
        out.word(hit->value);
        return;
    }
    if (const auto hit = m_words.find(word); hit && !hit->value.empty()) {
        out.word(hit->value);
        return;
    }
    // Also what ends the recursion below. A Chinese character without a pinyin entry adds nothing
    // to the output.
    if (word.size() == 1) {
        // No Chinese is left in the English: an unknown character is spelt in pinyin.
        if (const auto hit = m_pinyin.find(word))
            out.word(hit->value);
        else if (!isHan(word[0]))
            out.word(word);
        return;
    }
    // A word known only to the segmentation: its characters one by one.
    for (size_t i = 0; i < word.size(); ++i)
        gloss(word.substr(i, 1), out);
}

std::u16string ChineseEnglish::glossText(std::u16string_view word) const
{
    // Uses an output of its own, so that passive() can inflect the gloss before it is written.
    OutputText piece(true);
    gloss(word, piece);
    return std::move(piece.text());
}

std::u16string ChineseEnglish::pastParticiple(std::u16string_view phrase) const
{
    // Only the first word is inflected: "break down" is looked up as "break", and " down" is put
    // back behind the result.
    const size_t space = phrase.find(u' ');
    const std::u16string_view verb = phrase.substr(0, space);
    const std::u16string rest(space == std::u16string_view::npos ? std::u16string_view()
                                                                 : phrase.substr(space));
    // A gloss that does not end its first word in a letter is returned unchanged.
    if (verb.empty() || !isAsciiLetter(verb.back()))
        return std::u16string(phrase);
    // The participle table comes first, so irregular forms are settled before the spelling rules:
    // "use" gives "used", "carry" gives "carried", and "play", with a vowel before the y, gives
    // "played".
    if (const auto hit = m_participles.find(verb))
        return std::u16string(hit->value) + rest;
    std::u16string pp(verb);
    if (pp.ends_with(u"ed"))
        return pp + rest;
    if (pp.back() == u'e')
        pp += u'd';
    else if (pp.size() > 1 && pp.back() == u'y' &&
             std::u16string_view(u"aeiou").find(pp[pp.size() - 2]) == std::u16string_view::npos)
        pp = pp.substr(0, pp.size() - 1) + u"ied";
    else
        pp += u"ed";
    return pp + rest;
}

size_t ChineseEnglish::passive(const std::vector<std::u16string_view>& words, size_t at,
                               OutputText& out) const
{
    // The verb is the last word before an aspect particle or the end of the run.
    size_t end = at;
    while (end < words.size() && words[end] != u"了" && words[end] != u"过" &&
           words[end] != u"的" && words[end] != u"着")
        ++end;
    // Nothing stands between 被 and the particle or the end. Zero tells the caller that no words
    // were taken and nothing was written, so it goes on to treat 被 as an ordinary word.
    if (end == at)
        return 0;
    // 被 [agent] verb [complement]: the verb is the first word that is one.
    size_t verb = at;
    while (verb < end && !m_verbs.find(words[verb]))
        ++verb;
    // No word is a known verb, so the last one before the particle is taken for it.
    if (verb == end)
        verb = end - 1;
    const bool past = end < words.size() && words[end] == u"了";
    // After "can" or "must" the passive is "be".
    const std::u16string& text = out.text();
    static const std::u16string_view modals[] = {u"can",  u"cannot", u"may",   u"must", u"should",
                                                 u"will", u"would",  u"could", u"not"};
    bool afterModal = false;
    // The character before the match must be a space or the start of the output, or a word such as
    // "scan" would pass for "can".
    for (auto m : modals)
        afterModal =
            afterModal || (text.ends_with(m) &&
                           (text.size() == m.size() || text[text.size() - m.size() - 1] == u' '));
    // "已被删除" is "has been deleted".
    bool perfect = false;
    // Takes back the "already" just written, since "has been" now carries its meaning; the blanks
    // before it go too.
    if (std::u16string& t = out.text(); t.ends_with(u"already")) {
        t.resize(t.size() - 7);
        while (!t.empty() && t.back() == u' ')
            t.pop_back();
        perfect = true;
    }
    // The perfect wins over a modal, and a modal over the tense.
    out.word(perfect ? u"has been" : afterModal ? u"be" : past ? u"was" : u"is");
    out.word(pastParticiple(glossText(words[verb])));
    static const std::pair<std::u16string_view, std::u16string_view> complements[] = {
        {u"成", u"into"}, {u"为", u"as"}, {u"到", u"to"}, {u"在", u"in"}, {u"给", u"to"}};
    // What follows the verb is written before the agent: a listed complement as a preposition,
    // anything else by its gloss.
    for (size_t k = verb + 1; k < end; ++k) {
        bool done = false;
        for (const auto& [chinese, english] : complements)
            if (words[k] == chinese) {
                out.word(english);
                done = true;
            }
        if (!done)
            gloss(words[k], out);
    }
    // Words before the verb are the agent. With 被, 系统, 删除, 了, at is 1, end 3 and verb 2: the
    // output is "was", the participle of 删除, "by" and the gloss of 系统.
    if (verb > at) {
        out.word(u"by");
        for (size_t k = at; k < verb; ++k)
            gloss(words[k], out);
    }
    // The count runs from the word after 被. 了 is included because the tense already expresses it
    // (3 - 1 + 1 = 3 in the example above); the other particles are left to the caller.
    return end - at + (past ? 1 : 0);
}

size_t ChineseEnglish::placePhrase(const std::vector<std::u16string_view>& words, size_t at,
                                   OutputText& out) const
{
    static const std::pair<std::u16string_view, std::u16string_view> places[] = {
        {u"中", u"in"},      {u"里", u"in"},       {u"内", u"within"},    {u"上", u"on"},
        {u"下", u"under"},   {u"之前", u"before"}, {u"以前", u"before"},  {u"之后", u"after"},
        {u"以后", u"after"}, {u"期间", u"during"}, {u"之间", u"between"}, {u"时", u"when"},
        {u"的时候", u"when"}};
    constexpr size_t kLongestPlace = 6;
    for (size_t j = at + 1; j < words.size() && j <= at + kLongestPlace; ++j) {
        for (const auto& [chinese, english] : places) {
            if (words[j] != chinese)
                continue;
            out.word(english);
            for (size_t k = at; k < j; ++k)
                gloss(words[k], out);
            return j - at + 1;
        }
        // "在北京学习": the place ends where its verb begins.
        if (m_verbs.find(words[j])) {
            out.word(u"at");
            for (size_t k = at; k < j; ++k)
                gloss(words[k], out);
            return j - at;
        }
    }
    return 0;
}

std::u16string ChineseEnglish::chapterHeading(std::u16string_view text)
{
    size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && isSpace(text[i]))
            ++i;
    };
    blanks();
    if (i >= text.size() || text[i] != u'第')
        return {};
    ++i;
    blanks();
    const size_t digits = i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    // Only ASCII digits make a heading here; a number in Chinese characters goes through the
    // ordinary translation. An empty result means "not a heading".
    if (i == digits)
        return {};
    const std::u16string number(text.substr(digits, i - digits));
    blanks();
    std::u16string_view unit;
    if (i < text.size() && text[i] == u'章')
        unit = u"Chapter ";
    else if (i < text.size() && text[i] == u'节')
        unit = u"Section ";
    else
        return {};
    ++i;
    blanks();
    // The title goes through the whole translation again, so a section heading behind the chapter
    // number is recognised too: "第1章第2节" gives "Chapter 1 Section 2".
    std::u16string rest = translate(text.substr(i));
    return std::u16string(unit) + number + (rest.empty() ? u"" : u" ") + rest;
}

std::u16string ChineseEnglish::translate(std::u16string_view sentence)
{
    std::u16string converted;
    if (m_traditional) {
        converted = m_toSimplified.convert(sentence);
        sentence = converted;
    }
    // "第 1 章 …" is "Chapter 1 …".
    if (std::u16string heading = chapterHeading(sentence); !heading.empty())
        return heading;
    // A line with no Chinese in it (a rule of dashes, a command) is already English.
    if (TechnicalSpans::looksLikeCode(sentence) ||
        std::none_of(sentence.begin(), sentence.end(), [](char16_t c) { return c >= 0x80; }))
        return std::u16string(sentence);
    OutputText out(true);
    std::vector<std::u16string_view> words;
    const std::vector<TechnicalSpans::Span> spans = TechnicalSpans::asciiRuns(sentence);
    size_t nextSpan = 0;
    size_t firstName = std::u16string::npos; // where the first name went in the output
    bool clauseStart = true;
    bool quoteOpen = false;
    bool whenOpen = false;        // a 当 waits for its 时
    std::u16string run;           // the Chinese characters of a run, line breaks left out
    std::u16string deferredPlace; // a phrase of place waiting for the end of its clause
    auto placeGoesHere = [&] {
        if (!deferredPlace.empty())
            out.word(deferredPlace);
        deferredPlace.clear();
    };
    size_t i = 0;
    while (i < sentence.size()) {
        if (std::u16string date;
            digitValue(sentence[i]) >= 0 && (i == 0 || digitValue(sentence[i - 1]) < 0)) {
            size_t length = dateAt(sentence, i, date);
            if (!length)
                length = clockTimeAt(sentence, i, date);
            if (!length)
                length = durationAt(sentence, i, date);
            if (length) {
                out.word(date);
                i += length;
                clauseStart = false;
                continue;
            }
        }
        while (nextSpan < spans.size() && spans[nextSpan].end <= i)
            ++nextSpan;
        if (nextSpan < spans.size() && spans[nextSpan].start == i) {
            out.word(sentence.substr(i, spans[nextSpan].end - i));
            if (firstName == std::u16string::npos)
                firstName = out.size() - (spans[nextSpan].end - i);
            i = spans[nextSpan].end;
            clauseStart = false;
            continue;
        }
        const char16_t c = sentence[i];
        if (!isHan(c) && !isSpace(c))
            clauseStart = !isAsciiAlnum(c);
        if (isHan(c)) {
            // A text wrapped at a fixed width breaks its lines inside words ("语\n    言环境"):
            // the characters on both sides of a break and its indentation are one run.
            run.clear();
            size_t j = i;
            for (;;) {
                while (j < sentence.size() && isHan(sentence[j]))
                    run += sentence[j++];
                size_t next = j;
                if (next < sentence.size() && isLineBreak(sentence[next])) {
                    ++next;
                    if (sentence[next - 1] == u'\r' && next < sentence.size() &&
                        sentence[next] == u'\n')
                        ++next;
                    while (next < sentence.size() && isSpace(sentence[next]))
                        ++next;
                }
                if (next == j || next >= sentence.size() || !isHan(sentence[next]))
                    break;
                j = next;
            }
            words.clear();
            segment(run, words);
            for (size_t k = 0; k < words.size(); ++k) {
                const std::u16string_view w = words[k];
                if (w == u"被" && !(m_user && m_user->find(w))) {
                    if (const size_t taken = passive(words, k + 1, out)) {
                        k += taken;
                        clauseStart = false;
                        continue;
                    }
                }
                // "在目录中" is "in the directory": the place word closes the phrase.
                if (w == u"在" && !(m_user && m_user->find(w))) {
                    // English says where after what happens: "find it in the directory".
                    OutputText place(true);
                    if (const size_t taken = placePhrase(words, k + 1, place)) {
                        if (clauseStart)
                            out.word(place.text());
                        else
                            deferredPlace = std::move(place.text());
                        k += taken;
                        clauseStart = false;
                        continue;
                    }
                }
                // "当系统启动时" is "when the system boots": 时 closes what 当 opened.
                if (w == u"当" && !(m_user && m_user->find(w)))
                    whenOpen = true;
                else if (whenOpen && (w == u"时" || w == u"的时候") &&
                         !(m_user && m_user->find(w))) {
                    whenOpen = false;
                    continue;
                }
                // "通过配置来支持" is "support by configuring": 来 before a verb is a purpose,
                // "to".
                if (w == u"来" && (k > 0 || i > 0) && k + 1 < words.size() &&
                    m_verbs.find(words[k + 1]) && !(m_user && m_user->find(w))) {
                    out.word(u"to");
                    clauseStart = false;
                    continue;
                }
                // "没有提供" is "does not provide": 没有 before a verb negates it.
                if ((w == u"没有" || w == u"没") && k + 1 < words.size() &&
                    m_verbs.find(words[k + 1]) && !(m_user && m_user->find(w))) {
                    out.word(u"does not");
                    clauseStart = false;
                    continue;
                }
                // "没有…" opening a clause is "no …".
                if (w == u"没有" && clauseStart && k + 1 < words.size() &&
                    !(m_user && m_user->find(w))) {
                    out.word(u"no");
                    clauseStart = false;
                    continue;
                }
                // "这本书" is "this book": a measure word after a demonstrative or number.
                if (k > 0 && w.size() == 1 && m_measures.find(w) && countsBefore(words[k - 1]) &&
                    k + 1 < words.size() && !(m_user && m_user->find(w))) {
                    continue;
                }
                const std::u16string_view object =
                    clauseStart ? std::u16string_view() : objectForm(w);
                if (!object.empty() && !(m_user && m_user->find(w)))
                    out.word(object);
                else
                    gloss(w, out);
                clauseStart = opensClause(w);
            }
            i = j;
            continue;
        }
        if (isAsciiAlnum(c) || isWordLetter(c) || isFullWidthAlnum(c)) {
            // A word of letters, accents or full-width letters goes out whole.
            size_t j = i + 1;
            while (
                j < sentence.size() &&
                (isAsciiAlnum(sentence[j]) || isWordLetter(sentence[j]) ||
                 isWordMark(sentence[j]) || isFullWidthAlnum(sentence[j]) || sentence[j] == u'\'' ||
                 sentence[j] == u'-' ||
                 (sentence[j] == u'.' && j + 1 < sentence.size() && isAsciiDigit(sentence[j + 1]))))
                ++j;
            out.word(sentence.substr(i, j - i));
            i = j;
            continue;
        }
        if (isKana(c)) {
            // Kana in Chinese text (a Japanese name or title) goes out whole too.
            size_t j = i + 1;
            while (j < sentence.size() && (isKana(sentence[j]) || isWordMark(sentence[j])))
                ++j;
            out.word(sentence.substr(i, j - i));
            i = j;
            continue;
        }
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (isLineBreak(c)) {
            out.raw(sentence.substr(i, 1));
            ++i;
            continue;
        }
        if (!isHan(c) && !isSpace(c) && !isAsciiAlnum(c) && !isLineBreak(c))
            placeGoesHere();
        // "和/或" is "and/or": a slash between words joins them.
        if (c == u'/') {
            out.closing(u"");
            out.raw(u"/");
            ++i;
            continue;
        }
        // Straight quotes in Chinese text open and close like the curly ones.
        if (c == u'"') {
            if (quoteOpen)
                out.closing(u"\"");
            else
                out.opening(u"\"");
            quoteOpen = !quoteOpen;
            ++i;
            continue;
        }
        std::u16string_view mapped;
        switch (englishPunct(c, mapped)) {
        case PunctKind::Closing:
            out.closing(mapped.empty() ? sentence.substr(i, 1) : mapped);
            break;
        case PunctKind::Opening:
            out.opening(mapped.empty() ? sentence.substr(i, 1) : mapped);
            break;
        case PunctKind::None: {
            size_t len = 1;
            if (isHighSurrogate(c) && i + 1 < sentence.size() && isLowSurrogate(sentence[i + 1]))
                len = 2;
            out.word(wellFormed(sentence.substr(i, len)));
            i += len;
            continue;
        }
        }
        ++i;
    }

    placeGoesHere();
    std::u16string& text = out.text();
    for (size_t k = 0; k < text.size(); ++k) {
        char16_t& ch = text[k];
        if (isAsciiLetter(ch)) {
            // A name keeps its case: "apt-get", "en_US.UTF-8".
            if (ch >= u'a' && k < firstName)
                ch = char16_t(ch - 32);
            break;
        }
        if (isAsciiDigit(ch) || isHan(ch))
            break;
    }
    // Sentences of one paragraph follow each other: keep them apart.
    size_t last = sentence.size();
    while (last > 0 && (isSpace(sentence[last - 1]) || isLineBreak(sentence[last - 1])))
        --last;
    if (last > 0 && isSentenceEnd(sentence[last - 1]) && !text.empty() &&
        !isLineBreak(text.back()) && text.back() != u' ')
        text += u' ';
    return std::move(text);
}
