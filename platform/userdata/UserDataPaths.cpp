/*
 * Builds the per-user paths from the environment, or from the program folder in portable mode.
 * isPortable() picks the base for the data, config and cache folders, and the other path functions
 * append fixed names to those. Nothing is cached, so each call looks at the environment and the
 * marker again.
 */
#include "UserDataPaths.h"

#include "ProgramFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserData {

namespace {

constexpr char kVendorFolder[] = "Velmoran/";

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // A service started without HOME still has an account.
    const passwd* account = ::getpwuid(::getuid());
    // The returned string is a copy, because later getpwuid calls may reuse the storage behind
    // pw_dir.
    return account && account->pw_dir && *account->pw_dir ? account->pw_dir : std::string();
}

// ${variable}/Velmoran/, or ~/fallback/Velmoran/ when the variable is unset,
// empty or relative (the base-directory rules ignore relative values).
std::string xdgFolder(const char* variable, const char* fallback)
{
    std::string base;
    if (const char* value = std::getenv(variable); value && value[0] == '/') {
        base = value;
    } else {
        const std::string home = homeFolder();
        if (home.empty())
            return std::string();
        // With XDG_DATA_HOME unset and HOME=/home/u the base is /home/u/.local/share, before the
        // slash and kVendorFolder are added.
        base = home + '/' + fallback;
    }
    if (base.back() != '/')
        base += '/';
    return base + kVendorFolder;
}

// Passes an undetermined folder on as empty; the bare name would be a path relative to the current
// folder.
std::string within(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string() : folder + name;
}

} // namespace

bool isPortable()
{
    const std::string program = ProgramFolder::path();
    if (program.empty())
        return false;
    struct stat marker;
    return ::stat((program + kPortableMarker).c_str(), &marker) == 0 &&
           ::access(program.c_str(), W_OK) == 0;
}

std::string dataFolder()
{
    return isPortable() ? ProgramFolder::path() : xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string configFolder()
{
    return isPortable() ? ProgramFolder::path() : xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string cacheFolder()
{
    return isPortable() ? ProgramFolder::path() + "Cache/" : xdgFolder("XDG_CACHE_HOME", ".cache");
}

std::string userDictListing()
{
    return within(dataFolder(), "UserDict.INI");
}

std::string enginesFolder()
{
    return within(dataFolder(), "Engines/");
}

std::string userDictFolder(const std::string& engineFolder)
{
    // An empty name would give Engines/User/, which belongs to no one engine.
    if (engineFolder.empty())
        return std::string();
    const std::string engines = enginesFolder();
    if (engines.empty())
        return std::string();
    std::string folder = engines + engineFolder;
    if (folder.back() != '/')
        folder += '/';
    return folder + "User/";
}

std::string enginesConf()
{
    return within(configFolder(), "engines.conf");
}

std::string recoveryFolder()
{
    return within(dataFolder(), "Recovery/");
}

std::string translationMemory()
{
    return within(dataFolder(), "TranslationMemory.db");
}

bool makeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::size_t at = 0;
    while (at != std::string::npos) {
        // Searching from at + 1 skips the leading slash. "/a/b/" yields the prefixes "/a", "/a/b"
        // and finally, at npos, the whole string.
        at = folder.find('/', at + 1);
        const std::string prefix = folder.substr(0, at);
        // EEXIST is accepted even for a plain file; a deeper prefix or the last check then refuses
        // it.
        if (prefix.empty() || ::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST)
            continue;
        // A parent we may not create (or even look into) can still exist.
        const int cause = errno;
        struct stat info;
        if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            // stat may have overwritten errno, and the caller should see why mkdir failed.
            errno = cause;
            return false;
        }
    }
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace UserData
