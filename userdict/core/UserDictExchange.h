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
    FailedUnchanged = 1, // the file could not be read or is damaged; nothing was touched
    FailedCleared = 2,   // the new dictionaries could not be put in place, nor the old ones back
};

// Puts the file's user dictionaries in place of the present ones, all or
// nothing: they are read completely into a staging area first and swapped in
// only when every stream arrived and the file showed no damage. Element names
// become file names only inside the user folders: a stream name that is
// empty, "." or ".." or holds "/" fails the import.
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
