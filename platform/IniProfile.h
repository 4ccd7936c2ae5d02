#pragma once
// Private-profile (INI) files with the classic rules: section and key names
// compare without regard to ASCII case, values are raw bytes (GBK), and
// replacing a section rewrites only that section. Writes are atomic.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace IniProfile {

// The lines of a section in file order ("key=value" lines and lines without
// "="), without line ends and blanks at either end; comment lines (";") and
// blank lines are left out. The first section of that name counts.
// nullopt when the file cannot be read; an empty list when the section is absent.
std::optional<QList<QByteArray>> readSection(const QString& path, const QByteArray& section);

// The integer value of key in section: leading blanks skipped, an optional
// sign and the digits that follow; def when the file, section or key is absent
// or the value does not start with a number. Values beyond int saturate.
int readInt(const QString& path, const QByteArray& section, const QByteArray& key, int def);
// The same for a section already read with readSection().
int intIn(const QList<QByteArray>& lines, const QByteArray& key, int def);

// The string value of key (blanks around it removed); def when absent.
QByteArray readString(const QString& path, const QByteArray& section, const QByteArray& key,
                      const QByteArray& def = QByteArray());

// Replaces the section's lines with lines (appending the section when absent,
// creating the file when missing). Every other byte of the file is kept.
// Returns false, leaving the file untouched, when it cannot be written.
bool replaceSection(const QString& path, const QByteArray& section, const QList<QByteArray>& lines);

// Removes a section; false when the file cannot be written.
bool removeSection(const QString& path, const QByteArray& section);

} // namespace IniProfile
