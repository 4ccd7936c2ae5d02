#include "UserWords.h"

#include "TextUnits.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kFileName[] = "UserWords.tsv";
const char kHeader[] = "# User words: written form<TAB>reading<TAB>meanings (UTF-8)\n";

std::string escaped(const std::u16string& text)
{
    std::string out;
    for (char c : TextUnits::toUtf8(text)) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::u16string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char n = text[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += text[i];
        }
    }
    return TextUnits::fromUtf8(out);
}

} // namespace

bool UserWords::open(const std::string& folder)
{
    m_path.clear();
    m_entries.clear();
    struct stat st = {};
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += kFileName;

    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t a = line.find('\t');
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            continue;
        Entry entry{unescaped(line.substr(0, a)), unescaped(line.substr(a + 1, b - a - 1)),
                    unescaped(line.substr(b + 1))};
        if (!entry.written.empty() || !entry.reading.empty())
            m_entries.push_back(std::move(entry));
    }
    m_path = path;
    return true;
}

bool UserWords::add(const Entry& entry)
{
    if (!isOpen() || (entry.written.empty() && entry.reading.empty()))
        return false;
    std::vector<Entry> next = m_entries;
    bool replaced = false;
    for (Entry& e : next) {
        if (e.written == entry.written && e.reading == entry.reading) {
            e.meanings = entry.meanings;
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
        // A word named by one form only matches whatever the other form is.
        const bool same = (written.empty() || e.written == written) &&
                          (reading.empty() || e.reading == reading) &&
                          !(written.empty() && reading.empty());
        if (!same)
            next.push_back(e);
    }
    if (next.size() == m_entries.size())
        return 3;
    if (!save(next))
        return -1;
    m_entries = std::move(next);
    return 0;
}

bool UserWords::save(const std::vector<Entry>& entries) const
{
    std::string text = kHeader;
    for (const Entry& e : entries)
        text += escaped(e.written) + '\t' + escaped(e.reading) + '\t' + escaped(e.meanings) + '\n';

    const std::string temp = m_path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    ok = ok && fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), m_path.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}
