#pragma once
// Shared by the fuzz targets: a scratch folder of this process and a way to
// hand an input to readers that take a path.

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport {

// A folder of this process, made once and removed at exit.
const std::string& scratchFolder();
// Writes the input to scratchFolder() + name and returns that path.
std::string writeInput(const std::string& name, const uint8_t* data, std::size_t size);
// Stops the fuzzer with a report: an invariant the code promises did not hold.
[[noreturn]] void broken(const char* what);

} // namespace FuzzSupport

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzSupport::broken(#condition);                                                       \
    } while (false)
