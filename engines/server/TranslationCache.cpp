#include "TranslationCache.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "TsvField.h"
#include "UserDataPaths.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr const char* kMagic = "parlex-server-cache 1";

std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string TranslationCache::defaultFolder()
{
    const std::string caches = UserData::cacheFolder();
    return caches.empty() ? std::string() : caches + "ServerCache";
}

TranslationCache::TranslationCache(std::string folder, std::string configuration,
                                   std::size_t capBytes)
    : m_folder(std::move(folder)), m_configuration(std::move(configuration)), m_nCap(capBytes)
{
    if (m_folder.empty())
        return;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.cache",
                  static_cast<unsigned long long>(fnv1a(m_configuration)));
    m_path = m_folder + "/" + name;
}

std::string TranslationCache::header() const
{
    return std::string(kMagic) + "\t" + TsvField::escapeField(m_configuration) + "\n";
}

std::string TranslationCache::line(const std::string& key, const std::string& translation)
{
    return TsvField::escapeField(key) + "\t" + TsvField::escapeField(translation) + "\n";
}

void TranslationCache::load()
{
    m_entries.clear();
    m_order.clear();
    m_nFileBytes = 0;
    if (m_path.empty())
        return;
    std::string text;
    if (RegularFile::read(m_path, m_nCap * 2, text) != 0)
        return;
    const std::string head = header();
    // Another configuration with the same file name starts afresh.
    if (text.compare(0, head.size(), head) != 0)
        return;
    m_nFileBytes = text.size();
    std::size_t from = head.size();
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            break; // a line cut short by a crash
        const std::size_t tab = text.find('\t', from);
        if (tab != std::string::npos && tab < end) {
            std::string key = TsvField::unescapeField(text.substr(from, tab - from));
            m_entries[key] = TsvField::unescapeField(text.substr(tab + 1, end - tab - 1));
            m_order.push_back(std::move(key));
        }
        from = end + 1;
    }
}

const std::string* TranslationCache::find(const std::string& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

void TranslationCache::store(const std::string& key, const std::string& translation)
{
    if (m_path.empty())
        return;
    m_entries[key] = translation;
    m_order.push_back(key);
    if (!UserData::makeFolders(m_folder))
        return;
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    std::string bytes;
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_size == 0)
        bytes = header();
    bytes += line(key, translation);
    // One write per record, so processes appending side by side do not mix their lines.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    if (written)
        m_nFileBytes = std::size_t(info.st_size) + bytes.size();
    if (m_nFileBytes > m_nCap)
        compact();
}

void TranslationCache::compact()
{
    // The newest records up to half the cap, each key once, in their order.
    std::vector<const std::string*> kept;
    std::unordered_set<std::string> seen;
    std::size_t bytes = 0;
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        if (!seen.insert(*it).second)
            continue;
        const std::size_t size = line(*it, m_entries[*it]).size();
        if (bytes + size > m_nCap / 2)
            break;
        bytes += size;
        kept.push_back(&*it);
    }
    std::string text = header();
    std::vector<std::string> order;
    std::unordered_map<std::string, std::string> entries;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        text += line(**it, m_entries[**it]);
        order.push_back(**it);
        entries[**it] = m_entries[**it];
    }
    if (AtomicFile::writeFile(m_path, text, AtomicFile::Access::OwnerOnly) != 0)
        return;
    m_entries = std::move(entries);
    m_order = std::move(order);
    m_nFileBytes = text.size();
}
