#pragma once
// Japanese to Simplified Chinese: MeCab's morphemes and base forms, kanji
// words by the lexicon (built from EDICT through shared characters or
// English), particles and endings by a table, objects moved after their verb.

#include "MappedLexicon.h"
#include "Translator.h"

#include <string>
#include <vector>

struct mecab_t;

class JapaneseChinese : public Translator
{
public:
    // The tagger stays owned by the caller.
    JapaneseChinese(const MappedLexicon& lexicon, mecab_t* tagger);

    std::u16string sourceKey(std::u16string_view word) const override;
    std::u16string translate(std::u16string_view sentence) override;

private:
    struct Morpheme
    {
        std::u16string surface;
        std::u16string base;    // empty when MeCab gives none
        std::u16string reading; // katakana, may be empty
        std::string pos;        // part of speech and its first refinement, UTF-8
        std::string pos1;
        std::string pos2;
        std::string inflection;
        bool verbatim = false;    // a technical name, passed on as it is
        bool spaceBefore = false; // a blank parted it from the name before ("ls -l")
    };

    LexiconTable m_words;
    LexiconTable m_function;
    LexiconTable m_kanji;
    mecab_t* m_tagger;

    void parse(std::u16string_view text, std::vector<Morpheme>& morphemes) const;
    static bool verbLike(const std::vector<Morpheme>& ms, size_t i);
    static bool negates(const Morpheme& m);
    std::u16string contentWord(const Morpheme& m) const;
    std::u16string kanjiToChinese(std::u16string_view text) const;
    // A loanword in katakana through its dictionary entries: whole, without a final
    // long mark, or as a compound of known pieces. Empty when unknown.
    std::u16string loanword(std::u16string_view word) const;
    std::u16string katakanaWord(std::u16string_view word) const;
};
