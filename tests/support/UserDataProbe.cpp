// Prints where the per-user rules put each kind of data, one "name=value"
// line each, for tests that look at them from another account or environment.

#include "UserDataPaths.h"

#include <cstdio>

int main()
{
    std::printf("portable=%d\n", UserData::isPortable() ? 1 : 0);
    std::printf("data=%s\n", UserData::dataFolder().c_str());
    std::printf("config=%s\n", UserData::configFolder().c_str());
    std::printf("cache=%s\n", UserData::cacheFolder().c_str());
    std::printf("listing=%s\n", UserData::userDictListing().c_str());
    std::printf("user=%s\n", UserData::userDictFolder("EnToHans/").c_str());
    std::printf("conf=%s\n", UserData::enginesConf().c_str());
    std::printf("recovery=%s\n", UserData::recoveryFolder().c_str());
    return 0;
}
