#pragma once
// Finds the first sentence of a stretch of UTF-16 text with ICU's sentence
// rules, not breaking after common abbreviations ("Mr.", "Dr.", "e.g.").

#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

class SentenceSplitter
{
public:
    explicit SentenceSplitter(const char* icuLocale); // "en", "ja", "zh"
    ~SentenceSplitter();
    SentenceSplitter(const SentenceSplitter&) = delete;
    SentenceSplitter& operator=(const SentenceSplitter&) = delete;

    // False when ICU could not build an iterator; firstSentence then takes
    // the whole text as one sentence.
    bool isValid() const { return m_iterator != nullptr; }

    // Length in units of the first sentence of text[0, left): 1..left; 0 when left <= 0.
    int firstSentence(const char16_t* text, int left);

private:
    std::unique_ptr<icu::BreakIterator> m_iterator;
    bool m_joinsWrappedLines = false; // Chinese: a line break inside a word ends nothing
};
