#pragma once
// Positions in a pane count bytes of its GBK form: a character that GBK has
// takes its one or two bytes, one that GBK lacks counts as the single byte of
// its "?" (a surrogate pair is one such character), and every line break is
// "\r\n". The map keeps each line's byte length with prefix sums, so turning a
// position into a line is a binary search and only one line is ever scanned.

#include <QStringView>
#include <vector>

class GbkPositionMap
{
public:
    // Bytes of one UTF-16 unit that is not part of a surrogate pair.
    static int unitBytes(char16_t unit);
    // Bytes of a whole text (no line breaks expected, but CR and LF count 1).
    static int textBytes(QStringView text);
    // The number of leading units of text that make up at most bytes bytes; a
    // position inside a character falls back to the character's start.
    static int unitsForBytes(QStringView text, int bytes);

    // Byte lengths of the lines of a text whose line breaks are all "\r\n".
    static std::vector<int> lineBytesOf(QStringView text);

    GbkPositionMap();

    // Lines [first, first + removed) were replaced by lines of the given byte lengths.
    void replaceLines(int first, int removed, const std::vector<int>& addedBytes);
    void reset(const std::vector<int>& lineBytes);

    int lineCount() const { return int(m_lineBytes.size()); }
    int lineBytes(int line) const { return m_lineBytes[std::size_t(line)]; }
    // Bytes before the line, the breaks of earlier lines included.
    int lineStart(int line) const;
    int totalBytes() const;
    // Heap bytes of the map, for the benchmarks.
    qsizetype heldBytes() const
    {
        return qsizetype((m_lineBytes.capacity() + m_prefix.capacity()) * sizeof(int));
    }

    struct Location
    {
        int line = 0;
        int bytesInLine = 0; // at most the line's length: a position inside a break is its end
    };
    // A position beyond the end gives the end of the last line.
    Location locate(int bytes) const;

private:
    std::vector<int> m_lineBytes;
    // m_prefix[i] = lineStart(i) for i < m_validPrefix.
    mutable std::vector<int> m_prefix;
    mutable int m_validPrefix = 0;

    void extendPrefix(int upTo) const;
};
