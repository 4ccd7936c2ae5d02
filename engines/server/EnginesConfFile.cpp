/*
 * Reads and edits a grouped key=value file while keeping the lines it does not touch. parse()
 * stores every line with its raw text beside the group, key and value found in it; lookups use the
 * parsed fields and text() joins the raw ones. Comments, blank lines and unknown lines therefore
 * survive a change. setValue() alters only memory, so a caller has to store the result of text()
 * itself.
 */
#include "EnginesConfFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxFileSize = 1 << 20;

std::string trimmed(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Folds ASCII letters by hand, so the result does not depend on the locale; other bytes must match
// exactly.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// An empty variable counts as unset. With neither variable usable the result is empty, and callers
// must expect that.
std::string EnginesConfFile::defaultPath()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/Velmoran/engines.conf";
}

bool EnginesConfFile::load(const std::string& path)
{
    // Old lines go first, so after a failed load the object is empty and does not show the
    // previous file's options.
    m_lines.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // a missing file simply holds no options
    std::string text;
    char chunk[4096];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is repeated; treating it as an error would drop a good
        // file.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        text.append(chunk, std::size_t(got));
        // The size is tested after each chunk, so memory use stays within one chunk of the limit
        // even if the file grows while being read.
        if (text.size() > kMaxFileSize) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok)
        return false;
    parse(text);
    return true;
}

void EnginesConfFile::parse(const std::string& text)
{
    m_lines.clear();
    std::string group;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        Line line;
        line.raw = text.substr(pos, end - pos);
        // Files with Windows line ends lose the "\r" here, and text() writes plain "\n" after each
        // line, including the last.
        if (!line.raw.empty() && line.raw.back() == '\r')
            line.raw.pop_back();
        pos = end + 1;
        const std::string t = trimmed(line.raw);
        if (!t.empty() && t.front() == '[' && t.back() == ']') {
            group = trimmed(t.substr(1, t.size() - 2));
            line.header = true;
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            // Only the first "=" divides the line, so "a = b=c" has key "a" and value "b=c". A
            // line without one keeps an empty key, which find() passes over.
            const auto eq = t.find('=');
            if (eq != std::string::npos) {
                line.key = trimmed(t.substr(0, eq));
                line.value = trimmed(t.substr(eq + 1));
            }
        }
        // Headers, comments and blank lines carry their group too; setValue() relies on this to
        // find where a block ends.
        line.group = group;
        m_lines.push_back(std::move(line));
    }
}

std::string EnginesConfFile::text() const
{
    std::string out;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += '\n';
    }
    return out;
}

int EnginesConfFile::find(const std::string& group, const std::string& key) const
{
    // The last occurrence wins, as a reader going through the file would see it.
    int found = -1;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (!line.header && !line.key.empty() && sameName(line.group, group) &&
            sameName(line.key, key))
            found = int(i);
    }
    return found;
}

std::string EnginesConfFile::value(const std::string& group, const std::string& key,
                                   const std::string& def) const
{
    const int i = find(group, key);
    // The default stands in only for a missing key. A key present with nothing after "=" returns
    // an empty string.
    return i < 0 ? def : m_lines[std::size_t(i)].value;
}

bool EnginesConfFile::contains(const std::string& group, const std::string& key) const
{
    return find(group, key) >= 0;
}

void EnginesConfFile::setValue(const std::string& group, const std::string& key,
                               const std::string& value)
{
    // Line breaks in a value would start new lines of their own.
    std::string clean;
    for (char c : value)
        clean += (c == '\n' || c == '\r') ? ' ' : c;
    // Trimmed as parse() would do it, so the value held now equals the one read back later.
    clean = trimmed(clean);

    Line line;
    line.raw = key + "=" + clean;
    line.group = group;
    line.key = key;
    line.value = clean;

    // An existing key is changed in place, on the occurrence that find() reports. The whole raw
    // line is rewritten, so its former spacing is lost, but the group keeps the spelling of its
    // header.
    if (const int i = find(group, key); i >= 0) {
        line.group = m_lines[std::size_t(i)].group;
        m_lines[std::size_t(i)] = std::move(line);
        return;
    }
    // After the last line of the group's last block, skipping its trailing blank lines.
    int insertAt = -1;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        // With "[A]", "x=1", "" and "[B]", a new key for A gets position 2: right after "x=1",
        // leaving the blank line in front of "[B]".
        if (sameName(m_lines[i].group, group) &&
            (m_lines[i].header || !trimmed(m_lines[i].raw).empty()))
            insertAt = int(i) + 1;
    }
    if (insertAt < 0) {
        // A new group goes at the end, set off by one blank line unless the file is empty or
        // already ends with one.
        if (!m_lines.empty() && !trimmed(m_lines.back().raw).empty()) {
            Line blank;
            blank.group = m_lines.back().group;
            m_lines.push_back(blank);
        }
        Line header;
        header.raw = "[" + group + "]";
        header.group = group;
        header.header = true;
        m_lines.push_back(header);
        m_lines.push_back(std::move(line));
        return;
    }
    m_lines.insert(m_lines.begin() + insertAt, std::move(line));
}
