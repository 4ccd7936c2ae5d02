// The ten entry points of a dictionary engine slot. Each slot is this file
// built for one direction (PARLEX_ENGINE_DIRECTION). When the user chose the
// server engine for the slot, every call goes to it instead.

#include "DictionaryEngine.h"
#include "EngineApi.h"
#include "common/ServerSwitch.h"

#include <memory>
#include <new>
#include <string>

#ifndef PARLEX_ENGINE_DIRECTION
#error "PARLEX_ENGINE_DIRECTION must name the direction (0-5)"
#endif

namespace {

// Indexed by the direction, so the order must stay that of DictionaryEngine: 0 and 1 read English,
// 2 and 3 Japanese, 4 and 5 Chinese. Direction 3, for example, is "JaHant".
const char* const kCodes[] = {"EnHans", "EnHant", "JaHans", "JaHant", "HansEn", "HantEn"};
static_assert(PARLEX_ENGINE_DIRECTION >= 0 && PARLEX_ENGINE_DIRECTION < 6);

ServerSwitch g_switch;
std::unique_ptr<DictionaryEngine> g_engine;

// Built on first use. A fresh engine has no translator, so translate() returns 1 until
// setBasicDictPath() has succeeded.
DictionaryEngine* engine()
{
    if (!g_engine)
        g_engine = std::make_unique<DictionaryEngine>(PARLEX_ENGINE_DIRECTION);
    return g_engine.get();
}

// The lexicon path is the engine folder + "DCT".
std::string engineFolderOf(const char* path)
{
    // The path must not be null here; SetBasicDictPath tests it before calling.
    const std::string p = path;
    const size_t slash = p.rfind('/');
    // The slash is kept, so "/a/b/DCT" gives "/a/b/"; a path without a slash gives an empty
    // folder.
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// Nothing may escape across the C interface; a failure becomes a result.
template <typename F> int guarded(int failure, F&& f)
{
    try {
        return f();
    } catch (...) {
        // Each caller passes its own failure value: -1 for the user word calls, 1 for the others.
        return failure;
    }
}

} // namespace

PARLEX_ENGINE_EXPORT int InitializeEngine(void)
{
    return guarded(1, [] {
        // Starting again drops the earlier lexicon, glossaries and paragraph memory.
        g_engine.reset();
        // The server, when chosen, is opened once the lexicon path tells the engine folder.
        g_switch.choose(kCodes[PARLEX_ENGINE_DIRECTION]);
        // Building the local engine now lets a failure show in this call's result.
        if (!g_switch.serverChosen())
            engine();
        return 0;
    });
}

PARLEX_ENGINE_EXPORT int SetBasicDictPath(const char* path)
{
    return guarded(1, [&] {
        if (g_switch.serverChosen()) {
            // Only the first path opens the server; once forwarding, a further path is just handed
            // on.
            if (!g_switch.forwarding()) {
                if (!path || !g_switch.open(engineFolderOf(path)))
                    return 1;
                // InitializeEngine ran before the server was open, so its call is made up for
                // here, ahead of the path.
                g_switch.server().initializeEngine();
            }
            return g_switch.server().setBasicDictPath(path);
        }
        // Has to precede SetProfDictPath, which needs the translator for its keys. User words may
        // be loaded before or after, as both calls rebuild their glossary.
        return engine()->setBasicDictPath(path);
    });
}

PARLEX_ENGINE_EXPORT int SetProfDictPath(const char* path, int flag)
{
    return guarded(1, [&] {
        if (g_switch.forwarding())
            return g_switch.server().setProfDictPath(path, flag);
        // A chosen server that is missing fails the call; the local engine does not step in.
        if (g_switch.serverMissing())
            return 1;
        return engine()->setProfDictPath(path);
    });
}

PARLEX_ENGINE_EXPORT int SetUserDictPath(const char* directory)
{
    return guarded(-1, [&] {
        if (g_switch.forwarding())
            return g_switch.server().setUserDictPath(directory);
        if (g_switch.serverMissing())
            return -1;
        return engine()->setUserDictPath(directory);
    });
}

PARLEX_ENGINE_EXPORT int SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity,
                                         int reserved)
{
    return guarded(1, [&] {
        if (g_switch.forwarding())
            return g_switch.server().simpleTransSent(sentence, out, capacity, reserved);
        if (g_switch.serverMissing())
            return 1;
        // The capacity counts the closing zero: with 10, the text is fitted to 9 units.
        return engine()->translate(sentence, out, capacity);
    });
}

PARLEX_ENGINE_EXPORT int ExtractSentenceW(const char16_t* text, int* n, int* state, int reserved)
{
    return guarded(1, [&] {
        if (g_switch.forwarding())
            return g_switch.server().extractSentenceW(text, n, state, reserved);
        if (g_switch.serverMissing())
            return 1;
        // On entry n holds the units available, on return the length of the first sentence. A
        // state of 0 starts a new paragraph. Extract a sentence before translating it: translate()
        // looks it up to decide whether its trailing space stays.
        return engine()->extractSentence(text, n, state);
    });
}

PARLEX_ENGINE_EXPORT int Translate_File(void)
{
    if (g_switch.forwarding())
        return g_switch.server().translateFile();
    // The local engine has no file translation.
    return 1;
}

PARLEX_ENGINE_EXPORT int CloseEngine(void)
{
    return guarded(1, [] {
        int result = 0;
        // The server is closed while the switch still holds it; release() comes after.
        if (g_switch.forwarding())
            result = g_switch.server().closeEngine();
        g_switch.release();
        g_engine.reset();
        return result;
    });
}

PARLEX_ENGINE_EXPORT int AddWord(const char16_t* textA, const char16_t* textB, int reservedA,
                                 int reservedB, const int* posCodes, const char16_t* meanings,
                                 int inflection, int reservedC)
{
    return guarded(-1, [&] {
        if (g_switch.forwarding())
            return g_switch.server().addWord(textA, textB, reservedA, reservedB, posCodes, meanings,
                                             inflection, reservedC);
        if (g_switch.serverMissing())
            return -1;
        // Locally textA is the written form and textB the reading; one may be blank, not both. The
        // part of speech and inflection arguments go only to the server.
        return engine()->addWord(textA, textB, meanings);
    });
}

PARLEX_ENGINE_EXPORT int DeleteWord(const char16_t* textA, const char16_t* textB, int reservedA,
                                    int reservedB)
{
    return guarded(-1, [&] {
        if (g_switch.forwarding())
            return g_switch.server().deleteWord(textA, textB, reservedA, reservedB);
        if (g_switch.serverMissing())
            return -1;
        // Both texts are trimmed as in addWord(), and the glossary is rebuilt only when the
        // removal returns 0.
        return engine()->deleteWord(textA, textB);
    });
}
