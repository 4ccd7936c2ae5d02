#pragma once
// Chinese to English: words found by the most probable segmentation over the
// lexicon's word frequencies, each given its most fitting gloss. Traditional
// text is first converted to Simplified.

#include "MappedLexicon.h"
#include "ScriptConverter.h"
#include "Translator.h"

#include <vector>

class ChineseEnglish : public Translator
{
public:
    ChineseEnglish(const MappedLexicon& lexicon, bool traditionalSource);

    std::u16string sourceKey(std::u16string_view word) const override;
    std::u16string translate(std::u16string_view sentence) override;

private:
    LexiconTable m_words;
    LexiconTable m_function;
    ScriptConverter m_toSimplified;
    bool m_traditional;
    double m_logTotal = 0;

    void segment(std::u16string_view run, std::vector<std::u16string_view>& words) const;
    double wordScore(std::u16string_view word) const;
    void gloss(std::u16string_view word, class OutputText& out) const;
};
