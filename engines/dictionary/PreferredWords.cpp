/*
 * Keeps glossary words in a hash map, with a bit filter and the longest key length in front to
 * turn away most misses cheaply. Files are read whole, then parsed line by line into the map.
 * Additions all go through one setter, which keeps map, filter and length in step. Lookups compare
 * keys exactly, so callers must normalize a key as it was when stored.
 */
#include "PreferredWords.h"

#include "RegularFile.h"
#include "TextUnits.h"

namespace {
// Glossaries are word lists; this only bounds a damaged or hostile file.
constexpr std::size_t kMaxFileSize = std::size_t(256) << 20;
} // namespace

// A later value replaces an earlier one for the same key. The filter is allocated with the first
// word: 65536 bits in 1024 integers.
void CPreferredWords::set(const std::u16string& key, const std::u16string& value)
{
    if (key.empty())
        return;
    m_words[key] = value;
    if (int(key.size()) > m_longest)
        m_longest = int(key.size());
    if (m_filter.empty())
        m_filter.assign(kFilterBits / 64, 0);
    const std::size_t bit = KeyHash{}(key) % kFilterBits;
    // Bit 130, for example, is bit 2 of integer 2.
    m_filter[bit / 64] |= std::uint64_t(1) << (bit % 64);
}

// The result points into the map and stays valid until the words are cleared or this object goes.
const std::u16string* CPreferredWords::find(std::u16string_view key) const
{
    // No words also means no filter yet, so this must come before it is indexed.
    if (m_words.empty() || key.empty() || int(key.size()) > m_longest)
        return nullptr;
    const std::size_t bit = KeyHash{}(key) % kFilterBits;
    // A clear bit proves the key absent; a set one may come from another key, so the map decides.
    if (!(m_filter[bit / 64] & (std::uint64_t(1) << (bit % 64))))
        return nullptr;
    const auto it = m_words.find(key);
    return it == m_words.end() ? nullptr : &it->second;
}

void CPreferredWords::clear()
{
    m_words.clear();
    m_longest = 0;
    m_filter.clear();
}

void CPreferredWords::addAll(const CPreferredWords& other)
{
    for (const auto& [key, value] : other.m_words)
        set(key, value);
}

bool CPreferredWords::readTsv(const std::string& path, std::string& text)
{
    return RegularFile::read(path, kMaxFileSize, text) == 0;
}

bool CPreferredWords::readTsv(int fd, std::string& text)
{
    return RegularFile::readOpen(fd, kMaxFileSize, text) == 0;
}

// Adds to the words already held. A key given twice counts twice, and its last line wins.
int CPreferredWords::parseTsv(const std::string& text, const Normalizer& normalize)
{
    int count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first tab separates; later ones stay in the value.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::u16string key =
            normalize(TextUnits::trimmed(TextUnits::fromUtf8(line.substr(0, tab))));
        const std::u16string value = TextUnits::trimmed(TextUnits::fromUtf8(line.substr(tab + 1)));
        if (!key.empty() && !value.empty()) {
            set(key, value);
            ++count;
        }
    }
    return count;
}
