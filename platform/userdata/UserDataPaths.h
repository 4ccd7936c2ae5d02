#pragma once
// Where everything the program writes lives. Installed, the program folder is
// only read and each user's data has its own place:
//   user dictionaries, their engine files, recovery   ${XDG_DATA_HOME:-~/.local/share}/Velmoran/
//   engine options (engines.conf)                     ${XDG_CONFIG_HOME:-~/.config}/Velmoran/
//   caches                                            ${XDG_CACHE_HOME:-~/.cache}/Velmoran/
// Portable (the program folder holds the marker file "portable" and can be
// written), all of it stays beside the program. The settings store is the
// per-user settings location in both modes.
// Folders end in "/"; every answer is empty when it cannot be determined.

#include <string>

namespace UserData {

inline constexpr char kPortableMarker[] = "portable";

// The program folder holds the marker and can be written to.
bool isPortable();

// Portable: the program folder.
std::string dataFolder();
// Portable: the program folder.
std::string configFolder();
// Portable: program folder + "Cache/".
std::string cacheFolder();

// dataFolder() + "UserDict.INI": the user-word listing.
std::string userDictListing();
// dataFolder() + "Engines/": the root of the engines' user folders.
std::string enginesFolder();
// dataFolder() + "Engines/" + engineFolder + "User/", the folder the direction's
// engine keeps its user words in (engineFolder with or without its "/").
std::string userDictFolder(const std::string& engineFolder);
// configFolder() + "engines.conf".
std::string enginesConf();
// dataFolder() + "Recovery/".
std::string recoveryFolder();
// dataFolder() + "TranslationMemory.db": the translation memory's database.
std::string translationMemory();

// Creates the folder and its missing parents; new folders are private to the
// user (0700), as the per-user locations ask. True when it exists as a folder;
// otherwise errno tells why.
bool makeFolders(const std::string& folder);

} // namespace UserData
