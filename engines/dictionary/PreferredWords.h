#pragma once
// Words that take precedence over the lexicon: a professional glossary or the
// user's words, held in memory (they are small).

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class CPreferredWords
{
public:
    using Normalizer = std::function<std::u16string(std::u16string_view)>;

    void set(const std::u16string& key, const std::u16string& value);
    const std::u16string* find(std::u16string_view key) const;
    bool isEmpty() const { return m_words.empty(); }
    int longestKey() const { return m_longest; }
    void clear();
    // Every word of other, over a word of the same key here.
    void addAll(const CPreferredWords& other);

    // "source<TAB>translation" lines in UTF-8, "#" starts a comment line.
    // The number of entries read.
    int parseTsv(const std::string& text, const Normalizer& normalize);
    // A glossary file's bytes, false when it cannot be read.
    static bool readTsv(const std::string& path, std::string& text);

private:
    std::unordered_map<std::u16string, std::u16string> m_words;
    int m_longest = 0;
};
