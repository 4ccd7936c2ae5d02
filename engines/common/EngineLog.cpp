/*
 * Prints one line per call and keeps no state.
 */
#include "EngineLog.h"

#include <cstdio>

void engineWarning(const char* category, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", category, message.c_str());
}
