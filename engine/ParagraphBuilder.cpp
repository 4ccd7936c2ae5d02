/*
 * Splits a text into paragraphs, one per next() call, joining wrapped prose lines on the way.
 * next() takes a line from lineAt and appends following ones while IsProseLine holds for both
 * neighbours, noting in removed what each join left out so that toSource can map an offset back.
 * m_nFrom carries the position between calls, so paragraphs come in order and cover the text
 * without gaps.
 */
#include "ParagraphBuilder.h"

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000;
}

bool isDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19);
}

// "- ", "* ", "• ", "1. ", "2) ", "(3) ", "一、", "①": the start of a list item.
bool isListItem(QStringView line)
{
    // Reads the first unit unchecked; IsProseLine rules out empty lines before calling.
    const char16_t first = line[0].unicode();
    const auto spaceAt = [&line](qsizetype i) {
        return i < line.size() && isSpace(line[i].unicode());
    };
    if ((first == u'-' || first == u'*' || first == u'+') && spaceAt(1))
        return true;
    if (first == 0x2022 || first == 0x00B7 || first == 0x30FB || first == 0x25CF ||
        first == 0x25A0 || (first >= 0x2460 && first <= 0x249B))
        return true;
    qsizetype i = 0;
    if (first == u'(' || first == 0xFF08)
        ++i;
    const qsizetype digits = i;
    // At most three digits count as a number, so "2024. " is no list item: the unit after "202" is
    // a digit, not a mark.
    while (i < line.size() && i < digits + 3 && isDigit(line[i].unicode()))
        ++i;
    if (i > digits && i < line.size()) {
        const char16_t mark = line[i].unicode();
        if ((mark == u'.' || mark == u')') && spaceAt(i + 1))
            return true;
        // Full-width marks need no space after them.
        if (mark == 0x3001 || mark == 0xFF0E || mark == 0xFF09)
            return true;
    }
    // 一、 二、 … 十、
    static const QStringView numerals = u"一二三四五六七八九十";
    return line.size() > 1 && numerals.contains(line[0]) && line[1].unicode() == 0x3001;
}

// A row of a text table: cells between bars, box drawing, or columns kept
// apart by runs of spaces or tabs.
bool isTableRow(QStringView line)
{
    int runs = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c == u'|' || c == u'\t' || (c >= 0x2500 && c <= 0x257F) || (c == u'+' && i == 0))
            return true;
        // A run is three or more spaces and a row needs two runs: "a   b   c" is a row, "a   b" is
        // not.
        if (c == u' ' && i + 2 < line.size() && line[i + 1] == u' ' && line[i + 2] == u' ') {
            ++runs;
            while (i + 1 < line.size() && line[i + 1] == u' ')
                ++i;
        }
    }
    return runs >= 2;
}

} // namespace

LineJoining LineJoiningFor(int direction, bool joinWrappedLines)
{
    if (!joinWrappedLines)
        return LineJoining::None;
    return direction == 0 || direction == 1 ? LineJoining::Space : LineJoining::Nothing;
}

bool IsProseLine(QStringView line)
{
    if (line.isEmpty() || isSpace(line[0].unicode()))
        return false;
    // Catches lines holding only white space that isSpace does not list, such as U+00A0.
    if (line.trimmed().isEmpty())
        return false;
    return !isListItem(line) && !isTableRow(line);
}

int EngineParagraph::toSource(int offset) const
{
    int source = offset;
    // For "ab\r\ncd" joined with a space, text is "ab cd" and removed holds (3, 1): offset 2 stays
    // 2, offset 3 becomes 4, the place of "c".
    for (const auto& [at, units] : removed) {
        if (at > offset)
            break;
        source += units;
    }
    return source;
}

CParagraphBuilder::CParagraphBuilder(QStringView text, LineJoining joining)
    : m_text(text), m_joining(joining)
{
}

QStringView CParagraphBuilder::lineAt(qsizetype from, qsizetype* end) const
{
    const qsizetype brk = m_text.indexOf(u"\r\n", from);
    *end = brk < 0 ? m_text.size() : brk + 2;
    return m_text.mid(from, (brk < 0 ? m_text.size() : brk) - from);
}

bool CParagraphBuilder::next(EngineParagraph& paragraph)
{
    // A text ending in a line break gives no extra empty paragraph after it.
    if (m_nFrom >= m_text.size() && !(m_nFrom == 0 && m_text.isEmpty()))
        return false;
    paragraph = EngineParagraph{};
    paragraph.sourceStart = m_nFrom;
    qsizetype end = 0;
    QStringView line = lineAt(m_nFrom, &end);
    const auto append = [&paragraph](QStringView units) {
        paragraph.text.append(reinterpret_cast<const char16_t*>(units.utf16()), units.size());
    };
    append(line);
    while (m_joining != LineJoining::None && end < m_text.size() && IsProseLine(line)) {
        qsizetype nextEnd = 0;
        const QStringView following = lineAt(end, &nextEnd);
        // end has not moved past the following line, so that line opens the next paragraph.
        if (!IsProseLine(following))
            break;
        // The break between the two lines.
        const int at = int(paragraph.text.size());
        // The space stands for one of the two units of "\r\n", so one is left out after it;
        // without a space both are, at the join itself.
        if (m_joining == LineJoining::Space) {
            paragraph.text += u' ';
            paragraph.removed.emplace_back(at + 1, 1);
        } else {
            paragraph.removed.emplace_back(at, 2);
        }
        append(following);
        line = following;
        end = nextEnd;
    }
    paragraph.lineBreak = m_text.first(end).endsWith(u"\r\n");
    paragraph.sourceLength = end - paragraph.sourceStart;
    m_nFrom = end;
    if (m_text.isEmpty())
        m_nFrom = 1; // one empty paragraph for an empty text
    return true;
}
