#pragma once
// Text that enters a pane from outside (a file, the clipboard, an engine)
// passes through here so that the pane's lines and the byte positions agree:
// every CR LF, lone CR, lone LF and paragraph separator becomes "\r\n", and
// the two frame markers of the text document, which would split a line, become
// the replacement character. All other characters are kept.

#include <QString>
#include <QStringView>

QString PaneTextFromOutside(QStringView text);
// The same; a text that needs no change comes back shared, not copied.
QString PaneTextFromOutside(const QString& text);
