#pragma once
// A file or window name as a menu item shows it: every '&' shown, not taken
// for an access key, and a control character (a tab, a line break; file
// names may hold them) shown as a blank, since a tab starts the item's
// shortcut column.

#include <QString>

QString MenuLiteral(const QString& text);
