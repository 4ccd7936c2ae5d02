#include "SentenceSplitter.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unicode/brkiter.h>
#include <unicode/filteredbrk.h>
#include <unicode/utext.h>

namespace {

// Abbreviations after which a full stop rarely ends an English sentence; ICU's
// own locale list is used as well where it has one.
const char* const kAbbreviations[] = {
    "Mr.",  "Mrs.",    "Ms.",   "Dr.",   "Prof.", "St.",  "Jr.",  "Sr.",   "Sen.", "Rep.",
    "Gen.", "Col.",    "Capt.", "Lt.",   "Sgt.",  "Rev.", "Hon.", "vs.",   "e.g.", "i.e.",
    "No.",  "Nos.",    "Fig.",  "Figs.", "Vol.",  "pp.",  "Inc.", "Ltd.",  "Co.",  "Corp.",
    "Mt.",  "U.S.",    "Jan.",  "Feb.",  "Mar.",  "Apr.", "Aug.", "Sept.", "Oct.", "Nov.",
    "Dec.", "approx.", "Dept.", "Univ.", "Ave.",  "cf.",
};

// Only digits or single capitals, each followed by a point, and blanks.
bool isSectionNumber(const char16_t* text, int length)
{
    int parts = 0;
    int i = 0;
    while (i < length && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    while (i < length) {
        const int start = i;
        while (i < length && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == start && i < length && text[i] >= u'A' && text[i] <= u'Z')
            ++i;
        if (i == start || i >= length || text[i] != u'.')
            break;
        ++i;
        ++parts;
        while (i < length && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    }
    return parts > 0 && i == length;
}

// A break with no blank on either side, between two ASCII marks or letters
// ("man.*/", "2.6.*"), would cut a name or a command in two.
bool insideName(const char16_t* text, int end)
{
    const auto ascii = [](char16_t c) { return c > 0x20 && c < 0x7F; };
    return ascii(text[end - 1]) && ascii(text[end]);
}

bool isHanCharacter(char16_t c)
{
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// A Chinese text wrapped at a fixed width breaks its lines anywhere, inside
// words too ("语" ending one line, "言环境" indented on the next): a line break
// between two characters ends no sentence.
bool wrappedInsideWord(const char16_t* text, int end, int left)
{
    int before = end;
    if (before > 0 && text[before - 1] == u'\n')
        --before;
    if (before > 0 && text[before - 1] == u'\r')
        --before;
    if (before == end || before == 0 || !isHanCharacter(text[before - 1]))
        return false;
    int after = end;
    while (after < left && (text[after] == u' ' || text[after] == u'\t' || text[after] == 0x3000))
        ++after;
    return after < left && isHanCharacter(text[after]);
}

// A label and its number: "Table 7.5. ", "Figure 3. ", "Step 2. ".
bool isNumberedLabel(const char16_t* text, int length)
{
    static const std::u16string_view labels[] = {u"Table ",   u"Figure ",  u"Example ",
                                                 u"Section ", u"Chapter ", u"Appendix ",
                                                 u"Part ",    u"Step ",    u"Listing "};
    const std::u16string_view piece(text, size_t(length));
    for (std::u16string_view label : labels) {
        if (piece.substr(0, label.size()) != label || piece.size() == label.size())
            continue;
        const char16_t* number = text + label.size();
        const int rest = length - int(label.size());
        return number[0] >= u'0' && number[0] <= u'9' && isSectionNumber(number, rest);
    }
    return false;
}

std::unique_ptr<icu::BreakIterator> makeIterator(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> plain(
        icu::BreakIterator::createSentenceInstance(locale, status));
    if (U_FAILURE(status) || !plain)
        return nullptr;

    status = U_ZERO_ERROR;
    std::unique_ptr<icu::FilteredBreakIteratorBuilder> builder(
        icu::FilteredBreakIteratorBuilder::createInstance(locale, status));
    if (U_FAILURE(status) || !builder) {
        status = U_ZERO_ERROR;
        builder.reset(icu::FilteredBreakIteratorBuilder::createEmptyInstance(status));
    }
    if (U_FAILURE(status) || !builder)
        return plain;
    for (const char* abbreviation : kAbbreviations) {
        UErrorCode ignored = U_ZERO_ERROR;
        builder->suppressBreakAfter(icu::UnicodeString(abbreviation, -1, US_INV), ignored);
    }
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> filtered(
        builder->wrapIteratorWithFilter(plain.release(), status));
    if (U_FAILURE(status) || !filtered) {
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> again(
            icu::BreakIterator::createSentenceInstance(locale, status));
        return U_FAILURE(status) ? nullptr : std::move(again);
    }
    return filtered;
}

} // namespace

SentenceSplitter::SentenceSplitter(const char* icuLocale)
{
    // Built once per locale and cloned: a batch makes a splitter for every
    // file, and building one costs far more than the file's first sentences.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::BreakIterator>> prototypes;
    const std::string name = icuLocale ? icuLocale : "en";
    m_joinsWrappedLines = name.starts_with("zh");
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<icu::BreakIterator>& prototype = prototypes[name];
    if (!prototype)
        prototype = makeIterator(icu::Locale(name.c_str()));
    if (prototype)
        m_iterator.reset(prototype->clone());
}

SentenceSplitter::~SentenceSplitter() = default;

int SentenceSplitter::firstSentence(const char16_t* text, int left)
{
    if (left <= 0 || !text)
        return 0;
    if (!m_iterator)
        return left;

    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUChars(&ut, reinterpret_cast<const UChar*>(text), left, &status);
    if (U_FAILURE(status))
        return left;
    m_iterator->setText(&ut, status);
    int end = U_SUCCESS(status) ? m_iterator->following(0) : left;
    // A section number ("1.2.7. Links", "A.4. 文档格式") belongs to its heading.
    while (end > 0 && end < left &&
           (isSectionNumber(text, end) || isNumberedLabel(text, end) || insideName(text, end) ||
            (m_joinsWrappedLines && wrappedInsideWord(text, end, left))))
        end = m_iterator->following(end);
    utext_close(&ut);

    // DONE is negative, so it takes the whole rest as well.
    if (end <= 0 || end > left)
        end = left;
    // Never cut a surrogate pair in two.
    if (end < left && end > 0 && (text[end - 1] & 0xFC00) == 0xD800 &&
        (text[end] & 0xFC00) == 0xDC00)
        ++end;
    return end;
}
