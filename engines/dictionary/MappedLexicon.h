#pragma once
// A prebuilt lexicon file (see engines/tools/lexfile.py), memory-mapped so
// that loading an engine costs no parsing. Every read is checked against the
// file's size, so a damaged file gives misses, never a wild read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct LexiconEntry
{
    uint32_t weight = 0;
    std::u16string_view value;
};

class LexiconTable
{
public:
    std::optional<LexiconEntry> find(std::u16string_view key) const;
    bool isEmpty() const { return m_entries == 0; }
    int longestKey() const { return int(m_longest); }
    uint32_t aux() const { return m_aux; }

private:
    friend class MappedLexicon;
    const uint8_t* m_base = nullptr;
    size_t m_size = 0;
    uint32_t m_buckets = 0; // file offset of the bucket array
    uint32_t m_bucketCount = 0;
    uint32_t m_entries = 0;
    uint32_t m_longest = 0;
    uint32_t m_aux = 0;
};

class MappedLexicon
{
public:
    MappedLexicon() = default;
    ~MappedLexicon();
    MappedLexicon(const MappedLexicon&) = delete;
    MappedLexicon& operator=(const MappedLexicon&) = delete;

    // False when the file is missing, damaged or built for another pair.
    bool open(const std::string& path, std::string_view pair);
    void close();
    bool isOpen() const { return m_base != nullptr; }
    // An empty table when the lexicon has none of that name.
    LexiconTable table(std::string_view name) const;

private:
    // Shared with later loads of the same file in this process.
    std::shared_ptr<const uint8_t> m_mapping;
    const uint8_t* m_base = nullptr;
    size_t m_size = 0;
};
