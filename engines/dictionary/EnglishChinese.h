#pragma once
// English to Simplified Chinese: phrases longest first, words through their
// base forms, a table of function words, punctuation in Chinese forms.

#include "MappedLexicon.h"
#include "TechnicalSpans.h"
#include "Translator.h"

#include <vector>

class EnglishChinese : public Translator
{
public:
    explicit EnglishChinese(const MappedLexicon& lexicon);

    std::u16string sourceKey(std::u16string_view word) const override;
    // A word or phrase as a sentence's words are compared with it: its
    // contractions read out ("don't" is "do not") and its phrase key, in its
    // own case with keepCase.
    static std::u16string phraseKeyOf(std::u16string_view word, bool keepCase);
    std::u16string translate(std::u16string_view sentence) override;

private:
    enum class Kind
    {
        Word,
        Number,
        Space,
        Break,
        Punct,
        Other
    };
    struct Token
    {
        Kind kind;
        std::u16string_view text;
    };

    LexiconTable m_words;
    LexiconTable m_lemmas;
    LexiconTable m_function;
    LexiconTable m_adjectives; // words that are adjectives and never verbs
    LexiconTable m_verbs;      // base forms of verbs
    LexiconTable m_nounSenses; // a word's Chinese as a noun, where it differs
    LexiconTable m_verbSenses; // and as a verb

    enum class Role
    {
        Unknown,
        Noun, // after a determiner, a preposition or "of"
        Verb  // after "to", a modal, a subject pronoun
    };
    Role roleAfter(const std::u16string& lowerWord, Role before) const;

    std::vector<Token> tokenize(std::u16string_view text) const;
    // Word tokens from i on joined by single spaces, up to count words; the
    // token index after each word. surface, when given, gets the same words in
    // their own case.
    int phraseAt(const std::vector<Token>& tokens, size_t i, int count, std::u16string& key,
                 std::vector<size_t>& ends, std::u16string* surface = nullptr) const;
    std::optional<std::u16string> wordTranslation(std::u16string_view lowerWord,
                                                  Role role = Role::Unknown) const;
    // Possible base forms of an inflected word, most likely first.
    std::vector<std::u16string> baseForms(const std::u16string& lowerWord) const;
    std::optional<std::u16string> baseFormTranslation(const std::u16string& lowerWord,
                                                      Role role = Role::Unknown) const;
    const std::u16string* glossaryBaseForm(const std::u16string& lowerWord) const;
    std::u16string verbTranslation(const std::u16string& base) const;
    bool isVerb(std::u16string_view lowerWord) const;
    bool isAdjective(const std::u16string& lowerWord) const;
    bool isListOfNames(const std::vector<Token>& tokens,
                       const std::vector<TechnicalSpans::Span>& spans,
                       std::u16string_view sentence) const;
    // The verb of a past participle ("installed", "written"), if it is one.
    std::optional<std::u16string> pastParticipleBase(const std::u16string& lowerWord) const;
};
