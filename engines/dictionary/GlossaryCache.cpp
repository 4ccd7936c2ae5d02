#include "GlossaryCache.h"

#include "FileIdentity.h"
#include "RegularFile.h"

#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longer than any tick of a file system's clock: a file whose last change is
// older than this when it is read shows any later change in its times.
constexpr long long kSettledNs = 1000000000LL;

struct Entry
{
    // The file's bytes as parsed: compared at the next load unless the file
    // is known unchanged (below).
    std::string text;
    std::shared_ptr<const CPreferredWords> words;
    int read = 0;
    // The file as it was read. While it is the same and settled, the bytes
    // are the same: any change since would have moved its change time. A file
    // changed within a tick of its reading is not settled: a rewrite of the
    // same size in the same tick keeps its times, never its bytes.
    FileIdentity identity;
    bool settled = false;
};

std::mutex g_mutex;
// One glossary per path: the newest reading of it.
std::map<std::string, Entry> g_entries;

// The file's bytes and identity; false when it cannot be read.
bool readGlossary(const std::string& path, std::string& text, FileIdentity& identity, bool& settled)
{
    int error = 0;
    const int fd = RegularFile::openRegular(path, error);
    if (fd < 0)
        return false;
    struct stat info;
    const bool ok = ::fstat(fd, &info) == 0 && CPreferredWords::readTsv(fd, text);
    ::close(fd);
    if (!ok)
        return false;
    identity = FileIdentity::of(info);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long before = FileIdentity::nanoseconds(now) - kSettledNs;
    settled = identity.modifiedNs < before && identity.changedNs < before;
    return true;
}

} // namespace

namespace GlossaryCache {

std::shared_ptr<const CPreferredWords> load(const std::string& path,
                                            const CPreferredWords::Normalizer& normalize, int& read)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto known = g_entries.find(path);
    struct stat info;
    if (known != g_entries.end() && known->second.settled && known->second.words &&
        ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        FileIdentity::of(info) == known->second.identity) {
        read = known->second.read;
        return known->second.words;
    }
    std::string text;
    FileIdentity identity;
    bool settled = false;
    if (!readGlossary(path, text, identity, settled)) {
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
    entry.identity = identity;
    entry.settled = settled;
    read = entry.read;
    return entry.words;
}

} // namespace GlossaryCache
