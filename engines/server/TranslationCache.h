#pragma once
// Translations kept across loads for one engine configuration (protocol,
// server, model, direction): a text file in the per-user cache folder, read
// when the engine is loaded and appended to after every new translation.
// When it grows past its cap it is rewritten with the newest half. Losing it
// loses nothing but time; a damaged line is skipped.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class TranslationCache
{
public:
    static constexpr std::size_t kDefaultCapBytes = std::size_t(32) << 20;

    // The folder the caches live in: "ServerCache" in the per-user cache
    // folder; empty when that is not known.
    static std::string defaultFolder();

    // configuration names what the translations depend on besides the text.
    TranslationCache(std::string folder, std::string configuration,
                     std::size_t capBytes = kDefaultCapBytes);

    void load();
    const std::string* find(const std::string& key) const;
    void store(const std::string& key, const std::string& translation);

    const std::string& path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_configuration;
    std::string m_path;
    std::size_t m_nCap;
    std::size_t m_nFileBytes = 0;
    std::unordered_map<std::string, std::string> m_entries;
    std::vector<std::string> m_order; // keys, oldest first (may repeat)

    std::string header() const;
    static std::string line(const std::string& key, const std::string& translation);
    // The file made anew from what is held; false when it cannot be written.
    bool rewrite();
    void compact();
};
