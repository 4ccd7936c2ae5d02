#pragma once
// What the engine reads as paragraphs of a text with "\r\n" line breaks: each
// line, or, when wrapped lines are joined, each run of lines of one paragraph
// (consecutive non-empty lines, none indented, none a list item or a table
// row) with its inner line breaks made a space (English) or removed (Chinese,
// Japanese). Every paragraph keeps a map back to the units of the text, so
// that sentences found in it are measured in the text itself.

#include <QStringView>
#include <string>
#include <utility>
#include <vector>

enum class LineJoining
{
    None,
    Space,  // English sources
    Nothing // Chinese and Japanese sources
};

// The joining for a source language: direction 0-1 English, 2-3 Japanese, 4-5 Chinese.
LineJoining LineJoiningFor(int direction, bool joinWrappedLines);

// A line that may continue the paragraph of the line before it, or be
// continued: not empty, not indented, not a list item or table row.
bool IsProseLine(QStringView line);

struct EngineParagraph
{
    std::u16string text;        // without the line break that ends it
    bool lineBreak = false;     // the source paragraph ends with "\r\n"
    qsizetype sourceStart = 0;  // units into the text
    qsizetype sourceLength = 0; // its line break included
    // Units left out of text at an offset of text, ascending by offset.
    std::vector<std::pair<int, int>> removed;

    // The offset in the source paragraph that an offset of text stands for;
    // a line break joined away belongs before the offset that follows it.
    int toSource(int offset) const;
};

class CParagraphBuilder
{
public:
    CParagraphBuilder(QStringView text, LineJoining joining);
    // False once the text is used up. A text without a final line break gives
    // a last paragraph without one.
    bool next(EngineParagraph& paragraph);

private:
    QStringView m_text;
    LineJoining m_joining;
    qsizetype m_nFrom = 0;

    QStringView lineAt(qsizetype from, qsizetype* end) const;
};
