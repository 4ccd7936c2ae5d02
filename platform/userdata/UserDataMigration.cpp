/*
 * Copies a user's files from the program folder to the per-user locations once.
 * migrateFromProgramFolder() returns early in portable mode or when the stamp exists; otherwise a
 * Copier walks the known sources and notes copies, kept files and failures in the shared report.
 * The stamp is written last and only if no failure was noted. A retry relies on copyFile() keeping
 * targets that exist, so files copied by an earlier start are listed as kept.
 */
#include "UserDataMigration.h"

#include "ProgramFolder.h"
#include "UserDataPaths.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace UserData {

namespace {

class Copier
{
public:
    explicit Copier(MigrationReport& report) : m_report(report) {}

    // A regular file, or a folder's regular files and sub-folders.
    void copyTree(const fs::path& source, const std::string& target)
    {
        std::error_code error;
        // Links are not followed here, so a symbolic link matches neither branch below and is
        // skipped, which also keeps the walk out of link cycles. A missing source is not recorded
        // as a failure.
        const fs::file_status status = fs::symlink_status(source, error);
        if (error || !fs::exists(status))
            return;
        if (fs::is_regular_file(status)) {
            copyFile(source, target);
            return;
        }
        if (!fs::is_directory(status))
            return;
        fs::directory_iterator entries(source, error);
        if (error) {
            fail(source.string(), error);
            return;
        }
        for (const fs::directory_entry& entry : entries) {
            std::string child = target;
            // The recovery folder arrives with its slash, sub-folders reached by recursion without
            // one.
            if (child.back() != '/')
                child += '/';
            copyTree(entry.path(), child + entry.path().filename().string());
        }
    }

private:
    MigrationReport& m_report;

    void fail(const std::string& path, const std::error_code& error)
    {
        m_report.failures.push_back(path + ": " + error.message());
    }

    void copyFile(const fs::path& source, const std::string& target)
    {
        std::error_code error;
        // The link itself is tested, so even a dangling link at the target counts as the user's
        // own and is kept.
        if (fs::exists(fs::symlink_status(target, error))) {
            m_report.kept.push_back(target);
            return;
        }
        const fs::path to(target);
        if (!makeFolders(to.parent_path().string())) {
            fail(to.parent_path().string(), std::error_code(errno, std::generic_category()));
            return;
        }
        // Copied under a temporary name and renamed, so a start that is killed
        // midway leaves no half file that a later start would keep.
        const fs::path part = to.string() + ".part";
        // Overwriting concerns only the .part file, which a killed start may have left behind.
        fs::copy_file(source, part, fs::copy_options::overwrite_existing, error);
        if (!error)
            fs::rename(part, to, error);
        if (error) {
            fs::remove(part, error);
            fail(source.string(), error);
            return;
        }
        ++m_report.copied;
    }
};

bool writeStamp(const std::string& path, const std::string& program)
{
    std::ofstream stamp(path, std::ios::trunc);
    stamp << "Copied from " << program << '\n';
    // A stream that failed to open or write stays failed, so this one test covers opening, writing
    // and flushing.
    return bool(stamp.flush());
}

} // namespace

MigrationReport migrateFromProgramFolder()
{
    MigrationReport report;
    const std::string program = ProgramFolder::path();
    const std::string data = dataFolder();
    // In portable mode the data folder is the program folder, so there is nothing to move.
    if (program.empty() || isPortable())
        return report;
    std::error_code error;
    if (data.empty() || fs::exists(data + kMigrationStamp, error))
        return report;

    Copier copier(report);
    copier.copyTree(program + "UserDict.INI", userDictListing());
    copier.copyTree(program + "engines.conf", enginesConf());
    copier.copyTree(program + "Recovery", recoveryFolder());
    fs::directory_iterator engines(program + "Engines", error);
    if (!error) {
        // Only each engine's User folder is taken: Engines/X/User goes to Engines/X/User/ under
        // the data folder.
        for (const fs::directory_entry& engine : engines) {
            const std::string name = engine.path().filename().string();
            if (engine.is_directory(error))
                copier.copyTree(engine.path() / "User", userDictFolder(name));
        }
    }

    if (!report.failures.empty()) {
        report.outcome = MigrationReport::Outcome::Incomplete;
        return report;
    }
    // When nothing was copied the data folder may not exist yet, so it is made before the stamp.
    if (!makeFolders(data) || !writeStamp(data + kMigrationStamp, program)) {
        report.failures.push_back(data + kMigrationStamp + ": cannot be written");
        report.outcome = MigrationReport::Outcome::Incomplete;
        return report;
    }
    report.outcome = MigrationReport::Outcome::Done;
    return report;
}

} // namespace UserData
