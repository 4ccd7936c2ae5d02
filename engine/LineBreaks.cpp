/*
 * Finds the first break that is not already a CR LF pair, sizes the result exactly and writes it
 * in one pass, so text that is already normal costs one scan and no new buffer. Byte arrays and
 * UTF-16 strings go through the same templates as plain char or char16_t units. A separate scanner
 * passes over printable ASCII a group at a time.
 */
#include "LineBreaks.h"

#include <cstdint>
#include <cstring>

namespace {

// Number of CR or LF that are not part of a CR LF pair, counted from first on.
template <typename Char> qsizetype loneBreaks(const Char* p, qsizetype n, qsizetype first)
{
    qsizetype count = 0;
    for (qsizetype i = first; i < n; ++i) {
        if (p[i] == Char('\r')) {
            if (i + 1 < n && p[i + 1] == Char('\n'))
                ++i;
            else
                ++count;
        } else if (p[i] == Char('\n')) {
            ++count;
        }
    }
    return count;
}

template <typename Char> qsizetype firstLoneBreak(const Char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == Char('\r')) {
            if (i + 1 < n && p[i + 1] == Char('\n')) {
                ++i;
                continue;
            }
            return i;
        }
        if (p[i] == Char('\n'))
            return i;
    }
    return -1;
}

template <typename Char> void normalize(const Char* in, qsizetype n, qsizetype first, Char* out)
{
    std::copy(in, in + first, out);
    out += first;
    for (qsizetype i = first; i < n; ++i) {
        const Char c = in[i];
        if (c == Char('\r') || c == Char('\n')) {
            *out++ = Char('\r');
            *out++ = Char('\n');
            if (c == Char('\r') && i + 1 < n && in[i + 1] == Char('\n'))
                ++i;
        } else {
            *out++ = c;
        }
    }
}

template <typename String, typename Char> String normalizeString(const String& text, const Char* p)
{
    const qsizetype n = text.size();
    const qsizetype first = firstLoneBreak(p, n);
    if (first < 0)
        return text;
    // Each lone break grows by one unit and pairs keep their size, so "a\nb\r\n" of 5 units gets
    // 6. The buffer is uninitialized and normalize checks no bounds, so both scans must agree on
    // what a lone break is.
    String out(n + loneBreaks(p, n, first), Qt::Uninitialized);
    normalize(p, n, first, reinterpret_cast<Char*>(out.data()));
    return out;
}

} // namespace

QByteArray NormalizeLineBreaks(const QByteArray& text)
{
    return normalizeString(text, text.constData());
}

QString NormalizeLineBreaks(const QString& text)
{
    return normalizeString(text, reinterpret_cast<const char16_t*>(text.constData()));
}

qsizetype SkipPrintableAscii(const char16_t* text, qsizetype from, qsizetype n)
{
    // Four units a word: none has bits above 0x7F, and none is below 0x0E
    // (a lane below it borrows into its top bit).
    constexpr std::uint64_t kHigh = 0xFF80FF80FF80FF80ULL;
    constexpr std::uint64_t kBelow = 0x000E000E000E000EULL;
    constexpr std::uint64_t kTop = 0x8000800080008000ULL;
    qsizetype i = from;
    while (i + 4 <= n) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        // A lane of 0x09 borrows and gets its top bit set, while 0x41 leaves 0x33 and passes. A
        // borrow can disturb the lane above, but then the lower lane has already stopped the loop.
        if ((word & kHigh) != 0 || ((word - kBelow) & ~word & kTop) != 0)
            break;
        i += 4;
    }
    // This is the start of the group that failed or of a tail shorter than four, so the unit here
    // may itself be printable.
    return i;
}
