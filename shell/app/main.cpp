#include "AtomicFile.h"
#include "BatchCommandLine.h"
#include "UserDataSetup.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// Beside this executable, whatever the program folder is set to: the library
// belongs to the build or install this program came from.
std::string windowLibraryPath()
{
    std::string exe(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (length <= 0 || std::size_t(length) >= exe.size())
        return std::string();
    exe.resize(std::size_t(length));
    return exe.substr(0, exe.rfind('/') + 1) + "ParlexWindow.so";
}

} // namespace

int main(int argc, char* argv[])
{
    // Under a file-size limit a save must fail with a message, not end the
    // program with every unsaved document.
    AtomicFile::ignoreFileSizeSignal();
    UserDataSetup::prepare();
    if (CBatchCommandLine::wants(argc, argv))
        return CBatchCommandLine::run(argc, argv);

    const std::string path = windowLibraryPath();
    void* library = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int&, char**);
    const auto entry =
        library ? reinterpret_cast<Entry>(::dlsym(library, "ParlexWindowMain")) : nullptr;
    if (!entry) {
        // No window and no Qt yet to say why.
        std::fprintf(stderr, "parlex: %s\n", library ? "ParlexWindowMain is missing" : ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}
