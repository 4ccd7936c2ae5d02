#pragma once
// The one-time move of user data from the program folder into the per-user
// locations: an older install kept UserDict.INI, the engines' User folders,
// engines.conf and the recovery files beside the program. Files are copied,
// never moved (the program folder may be read-only and shared) and never over
// a file the user already has. Once every copy succeeded a stamp in the data
// folder makes later starts skip the step; after a failure the next start
// tries again. Nothing happens in portable mode.

#include <string>
#include <vector>

namespace UserData {

inline constexpr char kMigrationStamp[] = ".migrated-from-program-folder";

struct MigrationReport
{
    enum class Outcome
    {
        NotNeeded, // portable, or done before
        Done,      // everything found was copied (or kept where the user had a copy)
        Incomplete // some copy failed; tried again next time
    };
    Outcome outcome = Outcome::NotNeeded;
    int copied = 0;
    std::vector<std::string> kept;     // targets the user already had
    std::vector<std::string> failures; // "path: reason"
};

MigrationReport migrateFromProgramFolder();

} // namespace UserData
