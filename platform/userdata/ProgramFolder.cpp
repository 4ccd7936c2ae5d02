#include "ProgramFolder.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace ProgramFolder {

std::string path()
{
    if (const char* overridden = std::getenv("PARLEX_PROGRAM_DIR"); overridden && *overridden) {
        std::string folder = overridden;
        if (folder.back() != '/')
            folder += '/';
        return folder;
    }
    // The executable does not move while it runs; it is asked for at every engine load.
    static const std::string exeFolder = [] {
        std::string exe(PATH_MAX, '\0');
        const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
        if (length <= 0 || std::size_t(length) >= exe.size())
            return std::string();
        exe.resize(std::size_t(length));
        const std::size_t slash = exe.rfind('/');
        if (slash == std::string::npos)
            return std::string();
        return exe.substr(0, slash + 1);
    }();
    return exeFolder;
}

} // namespace ProgramFolder
