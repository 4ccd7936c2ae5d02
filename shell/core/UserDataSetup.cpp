/*
 * Runs the start-up copy of user data out of the program folder and turns its report into log
 * lines. Nothing is returned, so the caller goes on whatever the outcome.
 */
#include "UserDataSetup.h"

#include "LogCategories.h"
#include "ProgramFolder.h"
#include "UserDataMigration.h"
#include "UserDataPaths.h"

#include <sys/stat.h>

namespace UserDataSetup {

void prepare()
{
    const std::string program = ProgramFolder::path();
    struct stat marker;
    // An empty program path is ruled out first, or the marker would be looked for in the wrong
    // place. The warning needs both a marker on disk and a refused portable mode.
    if (!program.empty() && !UserData::isPortable() &&
        ::stat((program + UserData::kPortableMarker).c_str(), &marker) == 0)
        qCWarning(lcIo, "%s holds the portable marker but cannot be written; user data goes to %s",
                  program.c_str(), UserData::dataFolder().c_str());

    const UserData::MigrationReport report = UserData::migrateFromProgramFolder();
    for (const std::string& kept : report.kept)
        qCInfo(lcIo, "Kept the user's own %s; the program folder's copy was not taken over",
               kept.c_str());
    for (const std::string& failure : report.failures)
        qCWarning(lcIo, "User data not copied from the program folder: %s", failure.c_str());
    if (report.copied > 0)
        qCInfo(lcIo, "Copied %d user data files from %s to %s", report.copied, program.c_str(),
               UserData::dataFolder().c_str());
}

} // namespace UserDataSetup
