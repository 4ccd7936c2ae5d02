/*
 * Measures UTF-16 text in GBK bytes and turns byte positions into lines through prefix sums built
 * on demand. The static functions share one process-wide table of unit widths, while each map
 * holds its own line lengths. Edits only cut back the valid part of the prefix, and the next
 * lookup extends it again. Lookups therefore write to mutable members even though they are const,
 * so threads sharing one map need a lock around them.
 */
#include "GbkPositionMap.h"

#include "CodePage.h"

#include <QString>
#include <algorithm>
#include <array>
#include <atomic>

namespace {

constexpr int kBreakBytes = 2;

bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// 0 = not measured yet; filled on first use because measuring goes through the converter.
std::array<std::atomic<unsigned char>, 0x10000>& unitTable()
{
    static std::array<std::atomic<unsigned char>, 0x10000> table{};
    return table;
}

} // namespace

int GbkPositionMap::unitBytes(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    auto& slot = unitTable()[unit];
    // Relaxed order is enough: slots are independent and each thread would compute the same width,
    // so a race only repeats the measurement.
    unsigned char bytes = slot.load(std::memory_order_relaxed);
    if (bytes == 0) {
        const QChar ch(unit);
        const int n = int(CodePage::encode(QStringView(&ch, 1), CodePage::Gbk).size());
        // The lower bound keeps 0 out of the table, where it would mean "not measured yet".
        bytes = static_cast<unsigned char>(std::clamp(n, 1, 2));
        slot.store(bytes, std::memory_order_relaxed);
    }
    return bytes;
}

int GbkPositionMap::textBytes(QStringView text)
{
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    int bytes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            ++bytes;
        } else if (isHigh(c) && i + 1 < n && isLow(u[i + 1])) {
            // The pair counts as one byte and its second half is skipped. An unpaired surrogate
            // goes to unitBytes instead.
            ++bytes;
            ++i;
        } else {
            bytes += unitBytes(c);
        }
    }
    return bytes;
}

int GbkPositionMap::unitsForBytes(QStringView text, int bytes)
{
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    int used = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = u[i];
        int width = 1;
        int units = 1;
        if (c >= 0x80) {
            if (isHigh(c) && i + 1 < n && isLow(u[i + 1]))
                units = 2;
            else
                width = unitBytes(c);
        }
        // For "中b", a limit of 3 gives two units, 2 gives one, and 1 gives none because the first
        // character needs two bytes. A negative limit gives 0.
        if (used + width > bytes)
            break;
        used += width;
        i += units;
    }
    return int(i);
}

std::vector<int> GbkPositionMap::lineBytesOf(QStringView text)
{
    std::vector<int> lines;
    qsizetype from = 0;
    for (;;) {
        const qsizetype brk = text.indexOf(u"\r\n", from);
        // Text after the last break is a line too, even when empty: "ab\r\n" gives lengths 2 and
        // 0, and an empty text gives a single 0.
        lines.push_back(textBytes(text.mid(from, (brk < 0 ? text.size() : brk) - from)));
        if (brk < 0)
            return lines;
        from = brk + 2;
    }
}

GbkPositionMap::GbkPositionMap() : m_lineBytes(1, 0) {}

void GbkPositionMap::reset(const std::vector<int>& lineBytes)
{
    // There is always at least one line; lineStart and totalBytes index the last line without
    // checking for an empty list.
    m_lineBytes = lineBytes.empty() ? std::vector<int>(1, 0) : lineBytes;
    m_validPrefix = 0;
}

void GbkPositionMap::replaceLines(int first, int removed, const std::vector<int>& addedBytes)
{
    const int count = lineCount();
    first = std::clamp(first, 0, count);
    // Depends on first being clamped already, so that the range cannot run past the end.
    removed = std::clamp(removed, 0, count - first);
    auto at = m_lineBytes.begin() + first;
    if (removed == int(addedBytes.size())) {
        std::copy(addedBytes.begin(), addedBytes.end(), at);
    } else {
        at = m_lineBytes.erase(at, at + removed);
        m_lineBytes.insert(at, addedBytes.begin(), addedBytes.end());
    }
    if (m_lineBytes.empty())
        m_lineBytes.push_back(0);
    // Starts before first depend only on untouched lines and stay valid; later ones are recomputed
    // when asked for.
    m_validPrefix = std::min(m_validPrefix, first);
}

void GbkPositionMap::extendPrefix(int upTo) const
{
    if (upTo < m_validPrefix)
        return;
    m_prefix.resize(m_lineBytes.size());
    int i = m_validPrefix;
    // Resumes from the last valid start. Lines of 3 and 5 bytes start at 0 and 5, since 3 bytes
    // and a two-byte break come before the second.
    int start =
        i == 0 ? 0 : m_prefix[std::size_t(i - 1)] + m_lineBytes[std::size_t(i - 1)] + kBreakBytes;
    for (; i <= upTo; ++i) {
        m_prefix[std::size_t(i)] = start;
        start += m_lineBytes[std::size_t(i)] + kBreakBytes;
    }
    m_validPrefix = upTo + 1;
}

int GbkPositionMap::lineStart(int line) const
{
    line = std::clamp(line, 0, lineCount() - 1);
    extendPrefix(line);
    return m_prefix[std::size_t(line)];
}

int GbkPositionMap::totalBytes() const
{
    const int last = lineCount() - 1;
    return lineStart(last) + m_lineBytes[std::size_t(last)];
}

GbkPositionMap::Location GbkPositionMap::locate(int bytes) const
{
    const int last = lineCount() - 1;
    extendPrefix(last);
    bytes = std::max(bytes, 0);
    const auto begin = m_prefix.begin();
    const auto end = begin + lineCount();
    const int line = int(std::upper_bound(begin, end, bytes) - begin) - 1;
    Location loc;
    loc.line = std::max(line, 0);
    loc.bytesInLine =
        std::min(bytes - m_prefix[std::size_t(loc.line)], m_lineBytes[std::size_t(loc.line)]);
    return loc;
}
