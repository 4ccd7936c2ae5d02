/*
 * Holds a list of word entries in memory and mirrors it in one tab-separated file. open fills the
 * list and sets the path; add and remove refuse to work until that has succeeded. Both build a
 * changed copy, save the whole file from it and only then swap it in, so memory never runs ahead
 * of the file.
 */
#include "UserWords.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "TextUnits.h"
#include "TsvField.h"
#include "UserWordName.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

const char kFileName[] = "UserWords.tsv";
const char kHeader[] = "# User words: written form<TAB>reading<TAB>meanings (UTF-8)\n";
constexpr std::size_t kMaxFileSize = std::size_t(256) << 20;

std::string escaped(const std::u16string& text)
{
    return TsvField::escapeField(TextUnits::toUtf8(text));
}

std::u16string unescaped(const std::string& text)
{
    return TextUnits::fromUtf8(TsvField::unescapeField(text));
}

} // namespace

bool UserWords::open(const std::string& folder)
{
    // Cleared first, so a failed open leaves the object closed and empty rather than still on the
    // former folder.
    m_path.clear();
    m_entries.clear();
    struct stat st = {};
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += kFileName;

    std::string text;
    const int error = RegularFile::read(path, kMaxFileSize, text);
    // A missing file counts as an empty list, and the first save creates it; other read errors
    // leave the object closed.
    if (error != 0 && error != ENOENT)
        return false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t a = line.find('\t');
        // Without a first tab b becomes npos too, so one check drops lines with fewer than two
        // tabs. Tabs past the second stay in the meanings.
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            continue;
        Entry entry{unescaped(line.substr(0, a)), unescaped(line.substr(a + 1, b - a - 1)),
                    unescaped(line.substr(b + 1))};
        if (!entry.written.empty() || !entry.reading.empty())
            m_entries.push_back(std::move(entry));
    }
    // Set last, because isOpen goes by the path alone.
    m_path = path;
    return true;
}

bool UserWords::sameWord(const Entry& e, const std::u16string& written,
                         const std::u16string& reading) const
{
    return SameUserWord(m_bNamedByReading, e.written, e.reading, written, reading);
}

bool UserWords::add(const Entry& entry)
{
    if (!isOpen() || (entry.written.empty() && entry.reading.empty()))
        return false;
    // The word names its entry, as in the user's listing: an update may bring a new
    // reading (or other kanji), which must replace the old line, not stand beside it.
    std::vector<Entry> next;
    bool replaced = false;
    for (const Entry& e : m_entries) {
        if (!sameWord(e, entry.written, entry.reading))
            next.push_back(e);
        else if (!replaced) {
            // The new entry takes the place of the first match, which keeps the order; further
            // matches are dropped, so duplicates fold into one.
            next.push_back(entry);
            replaced = true;
        }
    }
    if (!replaced)
        next.push_back(entry);
    if (!save(next))
        return false;
    m_entries = std::move(next);
    return true;
}

int UserWords::remove(const std::u16string& written, const std::u16string& reading)
{
    if (!isOpen())
        return -1;
    std::vector<Entry> next;
    for (const Entry& e : m_entries) {
        // Named by one form, the word goes whatever its other form is.
        if (!sameWord(e, written, reading))
            next.push_back(e);
    }
    // An equal size means that nothing matched, so the file is not rewritten.
    if (next.size() == m_entries.size())
        return 3;
    if (!save(next))
        return -1;
    m_entries = std::move(next);
    return 0;
}

bool UserWords::save(const std::vector<Entry>& entries) const
{
    // The file is built anew from the list each time, so comment lines and malformed lines that
    // open skipped do not survive a change.
    std::string text = kHeader;
    for (const Entry& e : entries)
        text += escaped(e.written) + '\t' + escaped(e.reading) + '\t' + escaped(e.meanings) + '\n';

    return AtomicFile::writeFile(m_path, text) == 0;
}
