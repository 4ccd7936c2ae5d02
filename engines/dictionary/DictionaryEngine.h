#pragma once
// The state of one loaded dictionary engine: its lexicon, glossaries, user
// words, sentence splitter and translator, behind the ten entry points.

#include "MappedLexicon.h"
#include "PreferredWords.h"
#include "ScriptConverter.h"
#include "Translator.h"
#include "UserWords.h"
#include "common/SentenceSplitter.h"

#include <memory>
#include <string>
#include <vector>

struct mecab_t;

class DictionaryEngine
{
public:
    // Directions in catalogue order: 0 EnHans ... 5 HantEn.
    explicit DictionaryEngine(int direction);
    ~DictionaryEngine();
    DictionaryEngine(const DictionaryEngine&) = delete;
    DictionaryEngine& operator=(const DictionaryEngine&) = delete;

    // Results as the engine interface defines them.
    int setBasicDictPath(const char* path);
    int setProfDictPath(const char* path);
    int setUserDictPath(const char* directory);
    int extractSentence(const char16_t* text, int* n, int* state);
    int translate(const char16_t* sentence, char16_t* out, int capacity);
    int addWord(const char16_t* written, const char16_t* reading, const char16_t* meanings);
    int deleteWord(const char16_t* written, const char16_t* reading);

private:
    int m_direction;
    SentenceSplitter m_splitter;
    MappedLexicon m_lexicon;
    std::unique_ptr<Translator> m_translator;
    ScriptConverter m_toTraditional;
    // Shared with later loads of the same glossary file.
    std::shared_ptr<const CPreferredWords> m_professional;
    CPreferredWords m_user;
    // English user words written with capitals, under their own spelling.
    CPreferredWords m_userCased;
    UserWords m_userWords;
    mecab_t* m_tagger = nullptr;
    struct FoundSentence
    {
        std::u16string text;
        bool followed; // more of its paragraph comes after it
    };
    std::vector<FoundSentence> m_paragraph;

    bool japaneseSource() const { return m_direction == 2 || m_direction == 3; }
    bool englishSource() const { return m_direction == 0 || m_direction == 1; }
    bool traditionalTarget() const { return m_direction == 1 || m_direction == 3; }
    void rebuildUserGlossary();
    bool followedInParagraph(std::u16string_view sentence);
};
