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
    LexiconTable m_pinyin;
    LexiconTable m_participles;
    LexiconTable m_measures; // characters that can be measure words
    LexiconTable m_verbs;
    ScriptConverter m_toSimplified;
    bool m_traditional;
    double m_logTotal = 0;

    std::u16string chapterHeading(std::u16string_view text);
    void segment(std::u16string_view run, std::vector<std::u16string_view>& words) const;
    double wordScore(std::u16string_view word) const;
    void gloss(std::u16string_view word, class OutputText& out) const;
    std::u16string glossText(std::u16string_view word) const;
    std::u16string pastParticiple(std::u16string_view verb) const;
    // "被删除了" is "was deleted", "被管理员删除" "is deleted by administrator":
    // the words of the passive from words[at] (after 被); how many it took.
    size_t passive(const std::vector<std::u16string_view>& words, size_t at,
                   class OutputText& out) const;
    // "在X中" is "in X": from words[at] (after 在), how many words it took; 0 when none.
    size_t placePhrase(const std::vector<std::u16string_view>& words, size_t at,
                       class OutputText& out) const;
};
