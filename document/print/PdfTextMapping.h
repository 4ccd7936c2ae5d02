#pragma once
// The CJK faces draw a radical (Kangxi U+2F00-U+2FD5, supplement
// U+2E80-U+2EFF) and the ideograph it stands for (一 and ⼀, 长 and ⻓) with
// one glyph, and Qt's PDF writer tells readers the lowest code point of each
// glyph, so text copied or extracted from a printed Chinese page came back as
// radicals. MendPdfTextMapping rewrites the text
// maps of a written PDF so that such glyphs read as the ideographs the panes
// hold. Every replacement has the length of what it replaces, so the file's
// object offsets stay right.

#include <QByteArray>
#include <QString>

// The text maps ("begincmap" ... "endcmap") of pdf with radicals replaced.
QByteArray MendPdfTextMapping(QByteArray pdf);
