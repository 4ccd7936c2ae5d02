/*
 * Keeps the user's words in memory and in a tab-separated file, finds which of them occur in a
 * source text and checks that a translation uses them. open() has to succeed before add() or
 * remove() can, since it sets the path that isOpen() tests. Both build the changed list aside,
 * save it and only then swap it in, so a failed save leaves the list in memory as it was.
 * termsIn() and honoured() share one matcher, which is looser on the translation side.
 */
#include "ServerGlossary.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "Trimmed.h"
#include "TsvField.h"
#include "UserWordName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxFileSize = 16 << 20;

// Splits before unescaping, so an escaped tab inside a field does not divide it. The result is
// never empty: an empty line gives one empty field, and "a\tb\t" gives three, the last one empty.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
        const auto tab = line.find('\t', pos);
        fields.push_back(
            TsvField::unescapeField(line.substr(pos, tab == std::string::npos ? tab : tab - pos)));
        if (tab == std::string::npos)
            return fields;
        pos = tab + 1;
    }
}

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay intact and offsets in
// the folded text match the original.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Bytes of multi-byte UTF-8 characters fall outside these ranges, so a Chinese character right
// beside a Latin word counts as a word boundary.
bool isWordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string folded(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = lower(c);
    return out;
}

// Latin words match from a word start and without regard to case, and to the
// word end unless wholeWord is off; other text matches as it is.
bool occurs(const std::string& haystack, const std::string& needle, bool wholeWord = true)
{
    // An empty needle would be found at 0, and front() and back() below need at least one byte.
    if (needle.empty())
        return false;
    const std::string h = folded(haystack), n = folded(needle);
    const bool wordStart = isWordByte(n.front()), wordEnd = wholeWord && isWordByte(n.back());
    // Goes on one byte after a rejected match: "cat" in "concat cat" fails at 3, after the "n",
    // and is accepted at 7.
    for (auto at = h.find(n); at != std::string::npos; at = h.find(n, at + 1)) {
        const bool startOk = !wordStart || at == 0 || !isWordByte(h[at - 1]);
        const std::size_t after = at + n.size();
        const bool endOk = !wordEnd || after == h.size() || !isWordByte(h[after]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

} // namespace

bool CServerGlossary::sameWord(const Entry& e, const std::string& written,
                               const std::string& reading) const
{
    return SameUserWord(m_readingIsSource, e.written, e.reading, written, reading);
}

bool CServerGlossary::open(const std::string& folder)
{
    // Cleared before any check, so a failed open leaves the glossary closed and empty, not holding
    // the previous folder's words.
    m_entries.clear();
    m_path.clear();
    struct stat st
    {
    };
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += kFileName;

    std::string text;
    const int error = RegularFile::read(path, kMaxFileSize, text);
    if (error == ENOENT) {
        m_path = path;
        return true;
    }
    // m_path stays empty here, so a later add() cannot replace a file that could not be read.
    if (error != 0)
        return false;

    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const auto fields = splitTabs(line);
        // Skipped lines, and fields past the third, do not reach m_entries, so the next save
        // leaves them out of the file.
        if (fields.size() < 3 || (fields[0].empty() && fields[1].empty()))
            continue;
        m_entries.push_back({fields[0], fields[1], fields[2]});
    }
    m_path = path;
    return true;
}

bool CServerGlossary::save(const std::vector<Entry>& entries) const
{
    std::string text;
    for (const Entry& e : entries)
        text += TsvField::escapeField(e.written) + '\t' + TsvField::escapeField(e.reading) + '\t' +
                TsvField::escapeField(e.meanings) + '\n';

    // Written beside the file and renamed over it, so a failure leaves the old list.
    return AtomicFile::writeFile(m_path, text) == 0;
}

bool CServerGlossary::add(const std::string& written, const std::string& reading,
                          const std::string& meanings)
{
    if (!isOpen() || (written.empty() && reading.empty()))
        return false;
    std::vector<Entry> next;
    bool replaced = false;
    // The first matching entry is replaced in its place and further matches are dropped, so one
    // entry remains for the word.
    for (const Entry& e : m_entries) {
        if (!sameWord(e, written, reading))
            next.push_back(e);
        else if (!replaced) {
            next.push_back({written, reading, meanings});
            replaced = true;
        }
    }
    if (!replaced)
        next.push_back({written, reading, meanings});
    if (!save(next))
        return false;
    m_entries = std::move(next);
    return true;
}

int CServerGlossary::remove(const std::string& written, const std::string& reading)
{
    if (!isOpen())
        return -1;
    std::vector<Entry> next;
    for (const Entry& e : m_entries) {
        if (!sameWord(e, written, reading))
            next.push_back(e);
    }
    // Equal sizes mean that nothing matched, so the file is not written.
    if (next.size() == m_entries.size())
        return 3;
    if (!save(next))
        return -1;
    m_entries = std::move(next);
    return 0;
}

std::vector<std::string> CServerGlossary::splitMeanings(const std::string& meanings)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        const auto semi = meanings.find(';', pos);
        const std::string piece =
            trimmed(meanings.substr(pos, semi == std::string::npos ? semi : semi - pos));
        // Dropping empty pieces makes ";;" act as one separator: "a;;b" gives "a" and "b".
        if (!piece.empty())
            out.push_back(piece);
        if (semi == std::string::npos)
            return out;
        pos = semi + 1;
    }
}

std::vector<CServerGlossary::Term> CServerGlossary::termsIn(const std::string& text) const
{
    std::vector<Term> terms;
    for (const Entry& e : m_entries) {
        auto translations = splitMeanings(e.meanings);
        // honoured() is false for a term without translations, so such a word would fail each
        // sentence it occurs in.
        if (translations.empty())
            continue;
        std::string form;
        if (occurs(text, e.written))
            form = e.written;
        else if (m_readingIsSource && occurs(text, e.reading))
            form = e.reading;
        if (!form.empty())
            terms.push_back({form, std::move(translations)});
    }
    return terms;
}

bool CServerGlossary::honoured(const Term& term, const std::string& output)
{
    // An English translation may come inflected ("apple" as "apples").
    for (const std::string& t : term.translations) {
        // The word start is still checked, so "apple" is found in "Apples" but not in "pineapple".
        if (occurs(output, t, false))
            return true;
    }
    return false;
}
