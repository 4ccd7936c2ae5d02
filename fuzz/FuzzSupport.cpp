/*
 * Gives a fuzz process one temporary folder and writes inputs into it as files, aborting with a
 * message on stderr when either step fails.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace FuzzSupport {

namespace {

struct Scratch
{
    std::string path;
    Scratch()
    {
        // mkdtemp() fills in the six X in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/parlex-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            broken("cannot make a scratch folder");
        path = std::string(made) + "/";
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& scratchFolder()
{
    // Made on the first call; abort() skips static destructors, so the folder outlives a broken
    // invariant.
    static const Scratch scratch;
    return scratch.path;
}

std::string writeInput(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::string path = scratchFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out)
        broken("cannot write the input file");
    return path;
}

void broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace FuzzSupport
