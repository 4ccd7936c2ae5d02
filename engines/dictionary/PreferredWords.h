#pragma once
// Words that take precedence over the lexicon: a professional glossary or the
// user's words, held in memory (they are small).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // The same from a descriptor open on the file (which the caller closes).
    static bool readTsv(int fd, std::string& text);

private:
    // Looked up by view: a sentence's every word and phrase is tried, and a
    // key built for each try cost an allocation past a few units.
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view key) const
        {
            return std::hash<std::u16string_view>{}(key);
        }
    };
    std::unordered_map<std::u16string, std::u16string, KeyHash, std::equal_to<>> m_words;
    int m_longest = 0;
    // One bit per hash of a key held: most words and phrases tried are in no
    // glossary, and this answers them from a few KiB instead of the nodes.
    static constexpr std::size_t kFilterBits = std::size_t(1) << 16;
    std::vector<std::uint64_t> m_filter;
};
