/*
 * Reads and edits sections of INI-style files as raw bytes, with no decoding and no state kept
 * between calls. A call that takes a path reads the whole file again, cuts it into lines held as
 * byte offsets and looks for the first section of the given name. Readers return trimmed copies of
 * lines or values. Editors join the untouched bytes before and after the section and save the
 * result through AtomicSave.
 */
#include "IniProfile.h"

#include "AtomicSave.h"
#include "ReadFile.h"

#include <algorithm>
#include <cerrno>

namespace IniProfile {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Text of nothing but blanks gives an empty array, as the two ends stop where they meet. The
// result is a copy, so it does not depend on the viewed buffer.
QByteArray trimBlanks(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from).toByteArray();
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters fold: bytes above 0x7F belong to GBK characters.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// Offsets into the file's bytes, so that an edit can copy what surrounds a section unchanged.
// "a\r\nb" gives {0, 1, 3} and {3, 4, 4}.
struct Line
{
    qsizetype begin = 0; // first byte
    qsizetype end = 0;   // one past the last byte before the line end
    qsizetype next = 0;  // first byte of the following line
};

QList<Line> splitLines(const QByteArray& data)
{
    QList<Line> lines;
    qsizetype pos = 0;
    const qsizetype size = data.size();
    while (pos < size) {
        qsizetype lf = data.indexOf('\n', pos);
        Line line;
        line.begin = pos;
        if (lf < 0) {
            line.end = size;
            line.next = size;
        } else {
            line.end = lf;
            line.next = lf + 1;
        }
        // The first test keeps an empty line from looking at a byte before its own start. A CR
        // that ends the file without an LF is dropped as well, leaving next one past end.
        if (line.end > line.begin && data[line.end - 1] == '\r')
            --line.end;
        lines.append(line);
        pos = line.next;
    }
    return lines;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QByteArray> sectionName(QByteArrayView line)
{
    const QByteArray trimmed = trimBlanks(line);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    // The first bracket closes the name and the rest of the line is ignored: "[User] x" gives
    // "User", and "[]" gives an empty name.
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(QByteArrayView(trimmed).sliced(1, close - 1));
}

// Lines [header, bodyEnd) of the first section with that name; header is -1 when absent.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype bodyEnd = -1;
};

SectionRange findSection(const QByteArray& data, const QList<Line>& lines,
                         const QByteArray& section)
{
    SectionRange range;
    const QByteArray wanted = trimBlanks(section);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name =
            sectionName(QByteArrayView(data).sliced(lines[i].begin, lines[i].end - lines[i].begin));
        if (!name)
            continue;
        // Tested before the name is compared, so any header ends the section, even one that
        // repeats its name. Lines under a later duplicate are therefore not found. For the lines
        // [A], x=1, [B] and the name A, header is 0 and bodyEnd is 2.
        if (range.header >= 0) {
            range.bodyEnd = i;
            return range;
        }
        if (sameName(*name, wanted))
            range.header = i;
    }
    if (range.header >= 0)
        range.bodyEnd = lines.size();
    return range;
}

// Profiles are small; this only bounds what a damaged or hostile file costs.
constexpr qsizetype kMaxProfileSize = qsizetype(256) << 20;

std::optional<QByteArray> readAll(const QString& path)
{
    QByteArray data;
    if (ReadRegularFile(path, kMaxProfileSize, data) != 0)
        return std::nullopt;
    return data;
}

// The first matching line wins, and its first '=' splits it: "a = b=c" gives "b=c" for the key a.
// Lines without '=' are passed over.
std::optional<QByteArray> valueIn(const QList<QByteArray>& lines, const QByteArray& key)
{
    const QByteArray wanted = trimBlanks(key);
    for (const QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        if (sameName(trimBlanks(QByteArrayView(line).first(eq)), wanted))
            return trimBlanks(QByteArrayView(line).sliced(eq + 1));
    }
    return std::nullopt;
}

std::optional<QByteArray> valueOf(const QString& path, const QByteArray& section,
                                  const QByteArray& key)
{
    const auto lines = readSection(path, section);
    if (!lines)
        return std::nullopt;
    return valueIn(*lines, key);
}

bool writeAtomically(const QString& path, const QByteArray& data)
{
    return AtomicSave::writeFile(path, data) == 0;
}

// The existing file, an empty one when it is missing, nullopt when it cannot be read.
std::optional<QByteArray> readForRewrite(const QString& path)
{
    QByteArray data;
    const int error = ReadRegularFile(path, kMaxProfileSize, data);
    // Only a missing file counts as empty. If other errors did too, the save that follows would
    // replace a file whose content was not read.
    if (error == ENOENT)
        return QByteArray();
    if (error != 0)
        return std::nullopt;
    return data;
}

} // namespace

// nullopt means the file could not be read; an empty list means the section is absent or holds
// nothing but blank lines and ';' comments.
std::optional<QList<QByteArray>> readSection(const QString& path, const QByteArray& section)
{
    const auto data = readAll(path);
    if (!data)
        return std::nullopt;
    const QList<Line> lines = splitLines(*data);
    const SectionRange range = findSection(*data, lines, section);
    QList<QByteArray> result;
    if (range.header < 0)
        return result;
    for (qsizetype i = range.header + 1; i < range.bodyEnd; ++i) {
        const QByteArray text =
            trimBlanks(QByteArrayView(*data).sliced(lines[i].begin, lines[i].end - lines[i].begin));
        if (text.isEmpty() || text.startsWith(';'))
            continue;
        result.append(text);
    }
    return result;
}

int readInt(const QString& path, const QByteArray& section, const QByteArray& key, int def)
{
    const auto lines = readSection(path, section);
    return lines ? intIn(*lines, key, def) : def;
}

// Takes an optional sign and the digits after it, ignoring what follows: "-12px" gives -12. With
// no digit there, as in "", "-" or "x1", the answer is def.
int intIn(const QList<QByteArray>& lines, const QByteArray& key, int def)
{
    const auto value = valueIn(lines, key);
    if (!value)
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+')) {
        negative = (*value)[i] == '-';
        ++i;
    }
    if (i >= value->size() || (*value)[i] < '0' || (*value)[i] > '9')
        return def;
    // Values beyond the range of int saturate.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long number = 0;
    // Clamping at every digit keeps number * 10 far inside long long, however long the digit run
    // is.
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        number = std::min(limit, number * 10 + ((*value)[i] - '0'));
    // Negated while still a long long, because 2147483648 does not fit an int but its negative
    // does.
    return int(negative ? -number : number);
}

QByteArray readString(const QString& path, const QByteArray& section, const QByteArray& key,
                      const QByteArray& def)
{
    // A key present with nothing after '=' gives an empty string; def stands in when the key,
    // section or file cannot be found or read.
    return valueOf(path, section, key).value_or(def);
}

// Replaces the whole body, its comments and blank lines included, and leaves later sections of the
// same name alone. With {"y=2"} for A, "[A]\r\nx=1\r\n[B]\r\n" becomes "[A]\r\ny=2\r\n[B]\r\n". A
// missing file or section is created.
bool replaceSection(const QString& path, const QByteArray& section, const QList<QByteArray>& lines)
{
    const auto data = readForRewrite(path);
    if (!data)
        return false;
    const QList<Line> fileLines = splitLines(*data);
    const SectionRange range = findSection(*data, fileLines, section);

    QByteArray body;
    for (const QByteArray& line : lines)
        body += line + "\r\n";

    QByteArray result;
    if (range.header < 0) {
        result = *data;
        // Without this, a file whose last line has no LF would have the new header joined to that
        // line.
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += "\r\n";
        result += '[' + trimBlanks(section) + "]\r\n" + body;
    } else {
        const Line& header = fileLines[range.header];
        // A header that ends the file without LF (or with a lone CR) gets a
        // full line end, or the first new line would join it.
        if (header.next > header.end && data->at(header.next - 1) == '\n')
            result = data->first(header.next);
        else
            result = data->first(header.end) + "\r\n";
        result += body;
        // Copies from the next header to the end of the file, byte for byte; a section that runs
        // to the end has nothing to copy.
        if (range.bodyEnd < fileLines.size())
            result += data->sliced(fileLines[range.bodyEnd].begin);
    }
    return writeAtomically(path, result);
}

bool removeSection(const QString& path, const QByteArray& section)
{
    const auto data = readForRewrite(path);
    if (!data)
        return false;
    const QList<Line> fileLines = splitLines(*data);
    const SectionRange range = findSection(*data, fileLines, section);
    // An absent section, or a missing file, is already the wanted state, so it succeeds without
    // writing.
    if (range.header < 0)
        return true;
    // Cuts from the header up to the next one, taking the comments and blank lines between them
    // along.
    QByteArray result = data->first(fileLines[range.header].begin);
    if (range.bodyEnd < fileLines.size())
        result += data->sliced(fileLines[range.bodyEnd].begin);
    return writeAtomically(path, result);
}

} // namespace IniProfile
