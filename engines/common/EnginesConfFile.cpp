/*
 * Keeps an INI-style options file in memory as a list of lines, each holding its raw text beside
 * the group, key and value parsed from it. Loading or parsing rebuilds the list, lookups scan it,
 * and a change replaces or inserts single lines. Output joins the raw texts again, so comments and
 * layout pass through. The raw text and the parsed fields of a line must therefore agree. Nothing
 * here writes to disk: the caller saves the string it gets.
 */
#include "EnginesConfFile.h"

#include "RegularFile.h"
#include "Trimmed.h"
#include "UserDataPaths.h"

#include <cerrno>
#include <map>
#include <optional>

namespace {

// 1048576 bytes, the limit handed to the file reader.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Folds only A to Z, whatever the locale, so the bytes of UTF-8 characters stay as they are.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

bool isComment(const std::string& trimmedLine)
{
    return !trimmedLine.empty() && (trimmedLine.front() == ';' || trimmedLine.front() == '#');
}

// "[name]", optionally followed by a comment ("[EnHans] ; note"); any other
// text after the bracket makes the line no header.
std::optional<std::string> headerName(const std::string& t)
{
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    // The first "]" closes the name: "[a]b]" leaves "b]" behind it and is no header.
    const auto close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    const std::string rest = trimmed(t.substr(close + 1));
    if (!rest.empty() && !isComment(rest))
        return std::nullopt;
    // "[ EnHans ]" names EnHans. "[]" is a header too, with an empty name, which differs from
    // nullopt.
    return trimmed(t.substr(1, close - 1));
}

} // namespace

std::string EnginesConfFile::defaultPath()
{
    return UserData::enginesConf();
}

bool EnginesConfFile::load(const std::string& path)
{
    // Cleared before reading, so both early returns below leave no lines of an earlier file.
    m_lines.clear();
    std::string text;
    const int error = RegularFile::read(path, kMaxFileSize, text);
    if (error == ENOENT)
        return true; // a missing file simply holds no options
    if (error != 0)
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
        if (!line.raw.empty() && line.raw.back() == '\r') {
            line.raw.pop_back();
            line.crlf = true;
        }
        // Without a final line break this becomes size + 1 and ends the loop; with one, "a=1\n"
        // gives a single line, not an extra blank one.
        pos = end + 1;
        const std::string t = trimmed(line.raw);
        if (const auto name = headerName(t)) {
            group = *name;
            line.header = true;
        } else if (!t.empty() && !isComment(t)) {
            // The first "=" splits, so "a = b=c" gives key "a" and value "b=c". A ";" after the
            // value stays part of it.
            const auto eq = t.find('=');
            if (eq != std::string::npos) {
                line.key = trimmed(t.substr(0, eq));
                line.value = trimmed(t.substr(eq + 1));
            }
        }
        // Set after the header check, so a header line already belongs to the group it opens;
        // setValue relies on that to find a group without keys.
        line.group = group;
        m_lines.push_back(std::move(line));
    }
}

std::string EnginesConfFile::text() const
{
    std::string out;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += line.crlf ? "\r\n" : "\n";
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
    return i < 0 ? def : m_lines[std::size_t(i)].value;
}

bool EnginesConfFile::contains(const std::string& group, const std::string& key) const
{
    return find(group, key) >= 0;
}

// Folding the keys makes spellings of one name share a map entry, which the later line overwrites:
// "B=1", "a=2", "b=3" give "a=2" and then "b=3".
std::string EnginesConfFile::groupText(const std::string& group) const
{
    std::map<std::string, std::string> values;
    for (const Line& line : m_lines) {
        if (line.header || line.key.empty() || !sameName(line.group, group))
            continue;
        std::string key = line.key;
        for (char& c : key)
            c = lowerAscii(c);
        values[key] = line.value;
    }
    std::string out;
    for (const auto& [key, value] : values)
        out += key + "=" + value + "\n";
    return out;
}

void EnginesConfFile::setValue(const std::string& group, const std::string& key,
                               const std::string& value)
{
    // Line breaks in a value would start new lines of their own.
    std::string clean;
    for (char c : value)
        clean += (c == '\n' || c == '\r') ? ' ' : c;
    clean = trimmed(clean);

    Line line;
    line.raw = key + "=" + clean;
    line.group = group;
    line.key = key;
    line.value = clean;

    if (const int i = find(group, key); i >= 0) {
        // The line keeps the group spelling and line ending it had; the key takes the caller's
        // spelling.
        line.group = m_lines[std::size_t(i)].group;
        line.crlf = m_lines[std::size_t(i)].crlf;
        m_lines[std::size_t(i)] = std::move(line);
        return;
    }
    // After the last line of the group's last block, skipping its trailing blank lines.
    int insertAt = -1;
    // For "[A]", "x=1", a blank line and "[B]", a new key of A gets index 2, right after "x=1".
    // The header counts as well, so an empty group still has a place.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (sameName(m_lines[i].group, group) &&
            (m_lines[i].header || !trimmed(m_lines[i].raw).empty()))
            insertAt = int(i) + 1;
    }
    if (insertAt < 0) {
        // A blank line sets the new group off from the text before it, unless the file is empty or
        // already ends in one.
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
    // At least one line stands above here, and the new line takes over its ending, so a CR LF
    // block stays uniform.
    line.crlf = m_lines[std::size_t(insertAt - 1)].crlf;
    m_lines.insert(m_lines.begin() + insertAt, std::move(line));
}
