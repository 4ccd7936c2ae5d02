#pragma once
// Where the user dictionary lives: the listing "UserDict.INI" and one user
// folder per direction below Engines/, both in the user's data folder (the
// program folder in portable mode; UserDataPaths.h has the rules).

#include <QString>

namespace UserDictPaths {

// The listing's path; empty when there is no data folder or the path would be
// too long.
QString listingFile();
// Creates the folder the listing lives in; false when it cannot be made.
bool makeListingFolder();
// The data folder + "Engines/"; empty without a data folder.
QString enginesFolder();
// The data folder + "Engines/" + the direction's engine folder + "User/";
// empty without a data folder or for an invalid direction.
QString userFolder(int direction);
// The engine folder name without its trailing "/" ("EnToHans" ...).
QString engineFolderName(int direction);

} // namespace UserDictPaths
