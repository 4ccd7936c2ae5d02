#pragma once
// Where the user dictionary lives: the listing "UserDict.INI" in the program
// folder and one user folder per direction below the engine folders.

#include <QString>

namespace UserDictPaths {

// Program folder + "UserDict.INI"; empty when there is no program folder or
// the path would be too long.
QString listingFile();
// Program folder + "Engines/"; empty without a program folder.
QString enginesFolder();
// Program folder + "Engines/" + the direction's engine folder + "User/";
// empty without a program folder or for an invalid direction.
QString userFolder(int direction);
// The engine folder name without its trailing "/" ("EnToHans" ...).
QString engineFolderName(int direction);

} // namespace UserDictPaths
