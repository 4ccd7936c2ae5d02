/*
 * Looks up UTF-16 keys in a read-only mapped file that holds several named hash tables. Opening a
 * lexicon takes a mapping from a process-wide cache guarded by a mutex, then checks the header and
 * every table row before any lookup can use them. A table found by name is a small view with plain
 * pointers into that mapping, and its lookups copy no text. Tables and the values they return
 * therefore stay usable only while something still holds the mapping.
 */
#include "MappedLexicon.h"

#include "FileIdentity.h"

#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'P', 'X', 'L', 'E', 'X', 0, 0, 1};
// 24 bytes: the signature, the file size at 8, the table count at 12 and the pair at 16.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8;
// 36 bytes a row: a zero-terminated name, then bucket offset, bucket count, entry count, longest
// key and aux.
constexpr size_t kTableSize = 16 + 4 * 5;
constexpr uint32_t kMaxTables = 32;

uint32_t readU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t readU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// FNV-1a, but mixing in a whole UTF-16 unit at each step instead of a byte. The buckets in the
// file were filled by this hash, so changing it here alone would turn hits into misses.
uint32_t hashUnits(std::u16string_view key)
{
    uint32_t h = 0x811C9DC5u;
    for (char16_t u : key) {
        h ^= u;
        h *= 0x01000193u;
    }
    return h;
}

std::mutex g_mappingsMutex;
// The newest mapping of each lexicon stays for the next load in this process
// (a batch loads the engine for every file); it goes when the file changes.
std::map<std::string, std::pair<FileIdentity, std::shared_ptr<const uint8_t>>> g_mappings;

std::shared_ptr<const uint8_t> sharedMapping(const std::string& path, int fd, const struct stat& st)
{
    // A lexicon file is replaced whole, never rewritten in place, so its
    // identity tells whether a mapping made for an earlier load still shows it.
    const FileIdentity identity = FileIdentity::of(st);
    // Held across mmap too, so two threads loading the same path end up with one mapping.
    const std::lock_guard<std::mutex> lock(g_mappingsMutex);
    auto& cached = g_mappings[path];
    if (cached.second && cached.first == identity)
        return cached.second;
    const size_t size = size_t(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
        // The lookup above may just have created an empty entry, or found an outdated one; neither
        // should stay.
        g_mappings.erase(path);
        return nullptr;
    }
    // Replacing an outdated entry drops only the cache's share: a lexicon still open on the old
    // file keeps its mapping until it closes. The deleter carries the size because munmap needs
    // it.
    cached = {identity, std::shared_ptr<const uint8_t>(static_cast<const uint8_t*>(map),
                                                       [size](const uint8_t* base) {
                                                           munmap(const_cast<uint8_t*>(base), size);
                                                       })};
    return cached.second;
}

void forgetMapping(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(g_mappingsMutex);
    g_mappings.erase(path);
}

} // namespace

// Linear probing from the key's hash. An entry is a weight, two 16-bit lengths, then the key's and
// the value's units: a key of 2 and a value of 3 take 8 + 2 * 5 = 18 bytes.
std::optional<LexiconEntry> LexiconTable::find(std::u16string_view key) const
{
    if (m_entries == 0 || key.empty() || key.size() > m_longest)
        return std::nullopt;
    const uint32_t mask = m_bucketCount - 1;
    uint32_t i = hashUnits(key) & mask;
    // Wraps at the end: with 8 buckets, 7 is followed by 0. The probe count ends the search even
    // when no bucket is empty.
    for (uint32_t probes = 0; probes < m_bucketCount; ++probes, i = (i + 1) & mask) {
        const uint32_t at = readU32(m_base + m_buckets + 4 * size_t(i));
        // Offset 0 is the file header, so it can mark an empty bucket, which ends the chain.
        if (at == 0)
            return std::nullopt;
        // The alignment also lets the units at offset 8 be read in place as char16_t.
        if (at % 4 != 0 || size_t(at) + 8 > m_size)
            return std::nullopt;
        const uint16_t keyLen = readU16(m_base + at + 4);
        const uint16_t valueLen = readU16(m_base + at + 6);
        if (size_t(at) + 8 + 2 * (size_t(keyLen) + valueLen) > m_size)
            return std::nullopt;
        if (keyLen != key.size())
            continue;
        const auto* units = reinterpret_cast<const char16_t*>(m_base + at + 8);
        if (std::memcmp(units, key.data(), 2 * key.size()) != 0)
            continue;
        return LexiconEntry{readU32(m_base + at), std::u16string_view(units + keyLen, valueLen)};
    }
    return std::nullopt;
}

MappedLexicon::~MappedLexicon()
{
    close();
}

void MappedLexicon::close()
{
    // Gives up this object's share only; the cache may keep the file mapped for the next open.
    m_mapping.reset();
    m_base = nullptr;
    m_size = 0;
}

bool MappedLexicon::open(const std::string& path, std::string_view pair)
{
    // A failed open leaves the object closed, not on its former file.
    close();
    // Non-blocking: a pipe in the lexicon's place is refused below, not waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st = {};
    // The header must be there before its fields are read, and offsets within the file are 32-bit.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < off_t(kHeaderSize) ||
        uint64_t(st.st_size) > 0xFFFFFFFFull) {
        ::close(fd);
        return false;
    }
    m_mapping = sharedMapping(path, fd, st);
    ::close(fd);
    if (!m_mapping)
        return false;
    m_base = m_mapping.get();
    m_size = size_t(st.st_size);

    // The ninth byte stays zero, so a pair that fills all 8 bytes still ends.
    char filePair[9] = {};
    std::memcpy(filePair, m_base + 16, 8);
    const uint32_t tables = readU32(m_base + 12);
    // The stored size must match the real one, which catches a truncated file. The row area is
    // checked here so that the loop can read each row.
    bool ok = std::memcmp(m_base, kMagic, 8) == 0 && readU32(m_base + 8) == m_size &&
              pair == std::string_view(filePair) && tables <= kMaxTables &&
              kHeaderSize + kTableSize * size_t(tables) <= m_size;
    for (uint32_t t = 0; ok && t < tables; ++t) {
        const uint8_t* row = m_base + kHeaderSize + kTableSize * t;
        const uint32_t offset = readU32(row + 16);
        const uint32_t buckets = readU32(row + 20);
        // A power of two lets the lookup mask the hash instead of dividing: 8 & 7 is 0, while 12 &
        // 11 is 8 and is refused.
        ok = buckets != 0 && (buckets & (buckets - 1)) == 0 && offset % 4 == 0 &&
             size_t(offset) + 4 * size_t(buckets) <= m_size;
    }
    if (!ok) {
        close();
        forgetMapping(path);
        return false;
    }
    return true;
}

LexiconTable MappedLexicon::table(std::string_view name) const
{
    LexiconTable table;
    // A name of 16 or more could not have its ending zero inside the field, and the check of that
    // byte below would leave it.
    if (!m_base || name.size() >= 16)
        return table;
    const uint32_t tables = readU32(m_base + 12);
    for (uint32_t t = 0; t < tables; ++t) {
        const uint8_t* row = m_base + kHeaderSize + kTableSize * t;
        // The comparison covers only the length asked for; the zero after it keeps "ab" from
        // matching "abc".
        if (std::strncmp(reinterpret_cast<const char*>(row), name.data(), name.size()) != 0 ||
            row[name.size()] != 0)
            continue;
        table.m_base = m_base;
        table.m_size = m_size;
        table.m_buckets = readU32(row + 16);
        table.m_bucketCount = readU32(row + 20);
        table.m_entries = readU32(row + 24);
        table.m_longest = readU32(row + 28);
        table.m_aux = readU32(row + 32);
        break;
    }
    return table;
}
