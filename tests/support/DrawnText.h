#pragma once
// What a text looks like in a font: the faces its glyph runs come from, and
// the pixels it is drawn with, for tests of which face draws what.

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

// The family of each glyph run of one laid-out line of text, in order.
QStringList FacesOf(const QString& text, const QFont& font);

// The text drawn black on white at the left of a wide, short image.
QImage DrawnText(const QString& text, const QFont& font);
