#pragma once
// Exchange files (".udt"): every user dictionary of the installation in one
// compound file: the stream "UserDict.INI" with the listing's bytes and the
// storage "Engines" holding, per direction, <engine folder>/User with one
// stream per file of that direction's user folder.

#include <QString>

namespace UserDictExchange {

enum ImportResult : int
{
    Imported = 0,
    FailedUnchanged = 1, // the file could not be read; nothing was touched
    FailedCleared = 2,   // failed after the user dictionaries were cleared; they stay empty
};

// Clears the user dictionaries and puts the file's in their place. Element
// names become file names only inside the user folders: a stream name that
// is empty, "." or ".." or holds "/" fails the import.
int ImportUserDict(const QString& path);

// 1 success, 0 failure. The file is replaced only by a complete export; a
// failed one leaves whatever was at the path before.
int ExportUserDict(const QString& path);

// Creates every missing folder up to the last "/" of path; failures are ignored.
void MakeFolderPath(const QString& path);

// Whether an element name from a file may become a file name in a user folder.
bool isSafeElementName(const QString& name);

// Longest element name of the compound format, in UTF-16 units.
constexpr int kMaxElementName = 31;

} // namespace UserDictExchange
