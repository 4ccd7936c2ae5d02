#pragma once
// The contract between the application and a translation engine plug-in.
//
// An engine is a shared library (Engines/<folder>/<Code>.so below the program
// folder) that exports these ten functions with C linkage. Text is
// NUL-terminated UTF-16 in char16_t units; lengths count units. Paths are
// UTF-8. A result of 0 means success. See docs/engine-authors.md.

#ifdef __cplusplus
#define PARLEX_ENGINE_EXTERN_C extern "C"
#else
#define PARLEX_ENGINE_EXTERN_C
#include <uchar.h>
#endif

#define PARLEX_ENGINE_EXPORT PARLEX_ENGINE_EXTERN_C __attribute__((visibility("default")))

// Called once after loading; the result is ignored.
typedef int (*PxInitializeEngineFn)(void);
// path = engine folder + "DCT". 0 accepts; anything else makes the load fail.
typedef int (*PxSetBasicDictPathFn)(const char* path);
// path = engine folder + dictionary name, flag is always -1. 0 = loaded.
typedef int (*PxSetProfDictPathFn)(const char* path, int flag);
// directory = engine folder + "User". 0 = accepted, -1 = failed.
typedef int (*PxSetUserDictPathFn)(const char* directory);
// sentence holds n units (NUL-terminated); out has room for capacity units
// (PxOutputCapacity(n)). 0 = out holds the NUL-terminated translation, else the
// sentence failed; out may then hold a short NUL-terminated reason (UTF-16, for
// the user: "HTTP 429: too many requests"), or be left as given. reserved is 0.
typedef int (*PxSimpleTransSentFn)(const char16_t* sentence, char16_t* out, int capacity,
                                   int reserved);

// The room given for the translation of n units: 8 per unit, and never less
// than 64, so that a word of one or two characters still has room for a gloss.
#define PX_MIN_OUTPUT_CAPACITY 64
static inline long long PxOutputCapacity(int n)
{
    const long long wanted = 8LL * n;
    return wanted < PX_MIN_OUTPUT_CAPACITY ? PX_MIN_OUTPUT_CAPACITY : wanted;
}
// text is the rest of one paragraph; *n is the units left on entry and the
// length of the first sentence on a 0 result; *state is 0 at each paragraph
// start and otherwise passed back unchanged; reserved is 0. Non-zero = no
// further sentence.
typedef int (*PxExtractSentenceWFn)(const char16_t* text, int* n, int* state, int reserved);
// Exported for completeness; never called.
typedef int (*PxTranslateFileFn)(void);
// Called before the library is released; the result is ignored.
typedef int (*PxCloseEngineFn)(void);
// textA: written form (kanji for Japanese) or null; textB: reading or null.
// posCodes ends with 0. The program passes 3, 0 and 1 as reservedA, reservedB
// and reservedC. 0 = word added.
typedef int (*PxAddWordFn)(const char16_t* textA, const char16_t* textB, int reservedA,
                           int reservedB, const int* posCodes, const char16_t* meanings,
                           int inflection, int reservedC);
// reservedA and reservedB as for AddWord (3 and 0). 0 or 3 = done; anything
// else is a failure.
typedef int (*PxDeleteWordFn)(const char16_t* textA, const char16_t* textB, int reservedA,
                              int reservedB);

// Declarations for engine authors: define these in the plug-in.
PARLEX_ENGINE_EXPORT int InitializeEngine(void);
PARLEX_ENGINE_EXPORT int SetBasicDictPath(const char* path);
PARLEX_ENGINE_EXPORT int SetProfDictPath(const char* path, int flag);
PARLEX_ENGINE_EXPORT int SetUserDictPath(const char* directory);
PARLEX_ENGINE_EXPORT int SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity,
                                         int reserved);
PARLEX_ENGINE_EXPORT int ExtractSentenceW(const char16_t* text, int* n, int* state, int reserved);
PARLEX_ENGINE_EXPORT int Translate_File(void);
PARLEX_ENGINE_EXPORT int CloseEngine(void);
PARLEX_ENGINE_EXPORT int AddWord(const char16_t* textA, const char16_t* textB, int reservedA,
                                 int reservedB, const int* posCodes, const char16_t* meanings,
                                 int inflection, int reservedC);
PARLEX_ENGINE_EXPORT int DeleteWord(const char16_t* textA, const char16_t* textB, int reservedA,
                                    int reservedB);
