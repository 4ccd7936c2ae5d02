#include "GlossaryCache.h"

#include <map>
#include <mutex>

namespace {

struct Entry
{
    // The file's bytes as parsed: a rewrite within one tick of the file
    // system's clock keeps its size and times, never its bytes.
    std::string text;
    std::shared_ptr<const CPreferredWords> words;
    int read = 0;
};

std::mutex g_mutex;
// One glossary per path: the newest reading of it.
std::map<std::string, Entry> g_entries;

} // namespace

namespace GlossaryCache {

std::shared_ptr<const CPreferredWords> load(const std::string& path,
                                            const CPreferredWords::Normalizer& normalize, int& read)
{
    std::string text;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!CPreferredWords::readTsv(path, text)) {
        g_entries.erase(path);
        read = -1;
        return nullptr;
    }
    Entry& entry = g_entries[path];
    if (!entry.words || entry.text != text) {
        auto words = std::make_shared<CPreferredWords>();
        entry.read = words->parseTsv(text, normalize);
        entry.words = std::move(words);
        entry.text = std::move(text);
    }
    read = entry.read;
    return entry.words;
}

} // namespace GlossaryCache
