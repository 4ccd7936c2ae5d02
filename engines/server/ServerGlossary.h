#pragma once
// The server engine's user words, kept in the direction's User folder in
// "ServerGlossary.txt" (UTF-8, one word a line: written form, reading and
// meanings separated by tabs, with "\t", "\n", "\r" and "\\" escaped). They
// reach the server as a glossary, and each answer is checked against them.

#include <string>
#include <vector>

class CServerGlossary
{
public:
    static constexpr const char* kFileName = "ServerGlossary.txt";

    struct Term
    {
        std::string source;                    // as it occurs in the sentence
        std::vector<std::string> translations; // any one of them satisfies the term
    };

    // With readingIsSource the reading is a source form too (Japanese kana);
    // otherwise it is only a pronunciation and never searched for.
    explicit CServerGlossary(bool readingIsSource = false) : m_readingIsSource(readingIsSource) {}

    // Reads the folder's file (a missing file is an empty glossary); false
    // when the folder is missing or the file cannot be read.
    bool open(const std::string& folder);
    bool isOpen() const { return !m_path.empty(); }
    std::size_t size() const { return m_entries.size(); }

    // Adds or updates the word and saves; false when no folder is open, the
    // word has no form or the file cannot be written (then nothing changes).
    // A word is named by its written form, in the Japanese directions by its
    // reading, so an update may change the other form.
    bool add(const std::string& written, const std::string& reading, const std::string& meanings);
    // 0 removed and saved, 3 not there, -1 not saved (nothing changes).
    int remove(const std::string& written, const std::string& reading);

    // The terms that occur in text (UTF-8), at most one per word.
    std::vector<Term> termsIn(const std::string& text) const;
    // Whether some translation of the term occurs in output (UTF-8).
    static bool honoured(const Term& term, const std::string& output);
    // Meanings joined by ";" (and ";;" between part-of-speech rows), split.
    static std::vector<std::string> splitMeanings(const std::string& meanings);

private:
    struct Entry
    {
        std::string written;
        std::string reading;
        std::string meanings;
    };
    std::vector<Entry> m_entries;
    std::string m_path;
    bool m_readingIsSource;

    bool sameWord(const Entry& e, const std::string& written, const std::string& reading) const;
    bool save(const std::vector<Entry>& entries) const;
};
