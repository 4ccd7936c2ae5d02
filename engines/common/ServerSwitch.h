#pragma once
// The per-user choice between an engine slot's own dictionary engine and the
// server engine beside it. The choice is read from engines.conf
// (UserData::enginesConf: the user's configuration folder), group [<Code>],
// key kind=dictionary|server (missing file, group or key: dictionary). With
// kind=server the slot opens Server/<Code>.so in its own engine folder (the
// folder of the lexicon path it is given) and forwards all ten entry points to
// it for the rest of the load.

#include "EngineApi.h"

#include <string>

struct ServerEntryPoints
{
    PxInitializeEngineFn initializeEngine = nullptr;
    PxSetBasicDictPathFn setBasicDictPath = nullptr;
    PxSetProfDictPathFn setProfDictPath = nullptr;
    PxSetUserDictPathFn setUserDictPath = nullptr;
    PxSimpleTransSentFn simpleTransSent = nullptr;
    PxExtractSentenceWFn extractSentenceW = nullptr;
    PxTranslateFileFn translateFile = nullptr;
    PxCloseEngineFn closeEngine = nullptr;
    PxAddWordFn addWord = nullptr;
    PxDeleteWordFn deleteWord = nullptr;
};

class ServerSwitch
{
public:
    enum class Kind
    {
        Dictionary,
        Server
    };

    ServerSwitch() = default;
    ~ServerSwitch();
    ServerSwitch(const ServerSwitch&) = delete;
    ServerSwitch& operator=(const ServerSwitch&) = delete;

    // The configured kind of an engine code ("EnHans", ...).
    static Kind configuredKind(const std::string& code);

    // Reads the choice for this load (after releasing a previous server).
    void choose(const std::string& code);
    bool serverChosen() const { return m_chosen; }
    // Loads <engineFolder>Server/<code>.so; false when it or an entry point is missing.
    bool open(const std::string& engineFolder);
    // Forwarding is on: the server library and all ten entry points were found.
    bool forwarding() const { return m_module != nullptr; }
    // The server was chosen but is not (or not yet) there: calls fail.
    bool serverMissing() const { return m_chosen && !m_module; }
    const ServerEntryPoints& server() const { return m_server; }
    // Releases the server library; the next load chooses again.
    void release();

private:
    void* m_module = nullptr;
    bool m_chosen = false;
    std::string m_code;
    ServerEntryPoints m_server;
};
