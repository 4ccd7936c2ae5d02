#pragma once
// The binding to one engine library for one operation: load the direction's
// library, bind its ten entry points, hand it its dictionaries, call through,
// release. The destructor releases, so every way out of an operation does.

#include "api/EngineApi.h"

#include <string>

class CTransEngine
{
public:
    // Longest engine-folder path held, terminator included.
    static constexpr int kMaxPath = 4096;

    CTransEngine();
    ~CTransEngine();
    CTransEngine(const CTransEngine&) = delete;
    CTransEngine& operator=(const CTransEngine&) = delete;

    // 1 on success (also when already complete), 0 on failure: index outside
    // 0-5, no program folder, path too long, library missing, an entry point
    // other than ExtractSentenceW missing, or the basic dictionary refused.
    // A failed Load keeps no library loaded.
    int Load(int direction);
    // 1 when it closed and released an engine, else 0.
    int Unload();
    // The module and every entry point except ExtractSentenceW were found.
    bool IsLoaded() const;
    int Direction() const { return m_nDirection; }

    // -1 (no program folder / path too long), 0 (no or empty ProfDict.INI,
    // binding not complete) or successes + 1000 * failures. At most 20
    // dictionaries are tried, failed ones included; a failure does not stop
    // the rest.
    int LoadProfessionalDictionaries(int all);
    // 1 user dictionary set, 0 switched off, -1 failed (also when the binding
    // is not complete or the user folder cannot be made a folder).
    int LoadUserDictionary(int force);
    // 1 and the engine folder (with trailing "/"), or 0 when not complete.
    int GetEngineFolder(std::string& folder) const;
    // 1 and the direction's user folder as handed to SetUserDictPath (the
    // per-user Engines/<folder>/User, without trailing "/"), or 0 when the
    // direction is invalid or the path unknown or too long.
    int GetUserFolder(std::string& folder) const;

    // Call-throughs. A missing entry point is not called and gives the
    // documented result (see docs/engine-authors.md).
    int InitializeEngine();
    int SetBasicDictPath(const char* path);
    int SetProfDictPath(const char* path, int flag);
    int SetUserDictPath(const char* directory);
    // Fails (-1, out[0] cleared) when the engine leaves no terminator inside
    // capacity; only out[0, capacity) is ever looked at. A capacity below 1
    // or no buffer gives -1 without calling the engine.
    int SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity, int zero);
    // On a 0 result *n is within 1 ... units left; an engine that answers
    // outside that range is treated as having no further sentence (result 1,
    // *n restored to the units left).
    int ExtractSentenceW(const char16_t* text, int* n, int* state, int zero);
    int CloseEngine();
    // Texts are GBK as the user dictionary holds them (null stays null). For
    // the Japanese directions word and second text reach the engine exchanged.
    int AddWord(const char* word, const char* second, int a3, int a4, const int* posCodes,
                const char* meanings, int a7, int a8);
    int DeleteWord(const char* word, const char* second, int a3, int a4);

    bool HasExtractSentence() const { return m_pExtractSentenceW != nullptr; }

private:
    PxInitializeEngineFn m_pInitializeEngine = nullptr;
    PxSetBasicDictPathFn m_pSetBasicDictPath = nullptr;
    PxSetProfDictPathFn m_pSetProfDictPath = nullptr;
    PxSetUserDictPathFn m_pSetUserDictPath = nullptr;
    PxSimpleTransSentFn m_pSimpleTransSent = nullptr;
    PxExtractSentenceWFn m_pExtractSentenceW = nullptr;
    PxTranslateFileFn m_pTranslateFile = nullptr;
    PxCloseEngineFn m_pCloseEngine = nullptr;
    PxAddWordFn m_pAddWord = nullptr;
    PxDeleteWordFn m_pDeleteWord = nullptr;
    std::string m_strEngineFolder;
    void* m_hModule = nullptr;
    int m_nDirection = -1;

    void forgetEntryPoints();
    // The names of the required entry points the module lacks, each after a space.
    std::string missingEntryPoints() const;
};
