#pragma once
// Which encoding a text file is in. A byte-order mark decides; then UTF-16
// without a mark, told by its ASCII units; otherwise bytes that are valid UTF-8 and hold something
// beyond ASCII are UTF-8, and so are those that would be but for a few stray bytes; all are
// certain. Otherwise ICU's charset detector picks among GBK, BIG5 and SHIFT-JIS from the file's
// beginning, which is only a guess (GBK when nothing points elsewhere).

#include <QByteArrayView>

struct EncodingGuess
{
    int codePage = 936;
    bool certain = false;
    // Nothing beyond ASCII: every choice reads it alike.
    bool plainAscii = false;
    // A guess was asked for but the bytes favour no legacy code page.
    bool undecided = false;
};

// Without guess, only a certain answer is looked for (the guess is for the
// encoding dialog to preselect).
EncodingGuess DetectEncoding(QByteArrayView bytes, bool guess = true);

// The code page a byte-order mark at the start of bytes names (65001, 1200,
// 1201) and the mark's length, or 0 when there is none.
int ByteOrderMarkCodePage(QByteArrayView bytes, qsizetype* length = nullptr);

// 1200 or 1201 for UTF-16 without a byte-order mark, recognised by units of
// ASCII text (spaces, line breaks) in one byte order with every unit of the
// beginning plain text in it; 0 otherwise.
int UnmarkedUtf16CodePage(QByteArrayView bytes);

// Valid UTF-8 throughout (no overlong forms, surrogates or values past
// U+10FFFF); nonAscii tells whether any byte is 0x80 or above.
bool IsValidUtf8(QByteArrayView bytes, bool* nonAscii = nullptr);

// Not valid UTF-8, but UTF-8 all the same: the only flaw is a character cut
// off at the end, or a few stray bytes among many characters beyond ASCII.
bool IsDamagedUtf8(QByteArrayView bytes);
