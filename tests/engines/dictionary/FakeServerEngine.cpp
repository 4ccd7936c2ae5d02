// A stand-in for the server engine: answers every sentence with "SERVER:"
// and the sentence, so a test can tell who translated.

#include "EngineApi.h"

#include <cstring>

namespace {
// Becomes 1 when SetBasicDictPath gets a non-null path, and 0 again on a null path or
// InitializeEngine. While it is 0, SimpleTransSent refuses every sentence, so a caller must
// initialize first and set the path afterwards.
int g_basic = 0;
}

PARLEX_ENGINE_EXPORT int InitializeEngine(void)
{
    g_basic = 0;
    return 0;
}
PARLEX_ENGINE_EXPORT int SetBasicDictPath(const char* path)
{
    g_basic = path != nullptr;
    return 0;
}
PARLEX_ENGINE_EXPORT int SetProfDictPath(const char*, int)
{
    return 0;
}
PARLEX_ENGINE_EXPORT int SetUserDictPath(const char*)
{
    return 0;
}
PARLEX_ENGINE_EXPORT int SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity, int)
{
    const char16_t prefix[] = u"SERVER:";
    const int prefixLength = 7;
    int n = 0;
    while (sentence[n])
        ++n;
    // The capacity counts char16_t units and includes the terminator: "Hi" needs 7 + 2 + 1 = 10,
    // so 10 passes while 9 returns 1 and leaves out untouched.
    if (!g_basic || prefixLength + n + 1 > capacity)
        return 1;
    std::memcpy(out, prefix, prefixLength * sizeof(char16_t));
    std::memcpy(out + prefixLength, sentence, n * sizeof(char16_t));
    out[prefixLength + n] = 0;
    return 0;
}
PARLEX_ENGINE_EXPORT int ExtractSentenceW(const char16_t*, int* n, int*, int)
{
    // Succeeds only if the caller's *n is already positive; *n itself stays as it was.
    return *n > 0 ? 0 : 1;
}
PARLEX_ENGINE_EXPORT int Translate_File(void)
{
    return 0;
}
PARLEX_ENGINE_EXPORT int CloseEngine(void)
{
    return 0;
}
PARLEX_ENGINE_EXPORT int AddWord(const char16_t*, const char16_t*, int, int, const int*,
                                 const char16_t*, int, int)
{
    return 0;
}
PARLEX_ENGINE_EXPORT int DeleteWord(const char16_t*, const char16_t*, int, int)
{
    return 0;
}
