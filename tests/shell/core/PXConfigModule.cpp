// Stand-ins for the configuration module: one with DoConfig, which counts its
// calls in the environment of the process that loaded it, and one without.
#include <cstdio>
#include <cstdlib>

#ifdef WITH_DOCONFIG
extern "C" __attribute__((visibility("default"))) int DoConfig()
{
    const char* calls = std::getenv("PXCONFIG_CALLS");
    char next[16];
    std::snprintf(next, sizeof next, "%d", (calls ? std::atoi(calls) : 0) + 1);
    setenv("PXCONFIG_CALLS", next, 1);
    return 0;
}
#else
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 0;
}
#endif
