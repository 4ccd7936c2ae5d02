#pragma once
// The user's own words of one engine, kept in the user folder in a file of the
// engine's own ("UserWords.tsv": written form, reading, meanings; UTF-8).
// Every change is saved at once, atomically; a change that cannot be saved
// is not made.

#include <string>
#include <vector>

class UserWords
{
public:
    struct Entry
    {
        std::u16string written; // may be empty (a kana-only word)
        std::u16string reading; // may be empty
        std::u16string meanings;
    };

    // With namedByReading a word is named by its reading (Japanese kana, as
    // the user's listing names it), else by its written form; by the other
    // form when that one is empty.
    explicit UserWords(bool namedByReading = false) : m_bNamedByReading(namedByReading) {}

    // False when the folder is not a readable folder.
    bool open(const std::string& folder);
    bool isOpen() const { return !m_path.empty(); }
    const std::vector<Entry>& entries() const { return m_entries; }

    // Replaces the entry of the same word, whose other form may differ.
    bool add(const Entry& entry);
    // 0 removed, 3 no such entry, -1 could not be saved.
    int remove(const std::u16string& written, const std::u16string& reading);

private:
    std::string m_path;
    std::vector<Entry> m_entries;
    bool m_bNamedByReading;

    bool sameWord(const Entry& e, const std::u16string& written,
                  const std::u16string& reading) const;
    bool save(const std::vector<Entry>& entries) const;
};
