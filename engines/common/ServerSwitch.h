#pragma once
// The per-user choice between an engine slot's own dictionary engine and the
// server engine beside it. The choice is read from
// ${XDG_CONFIG_HOME:-$HOME/.config}/Velmoran/engines.conf, group [<Code>],
// key kind=dictionary|server (missing file, group or key: dictionary). With
// kind=server the slot opens Server/<Code>.so in its own engine folder and
// forwards all ten entry points to it for the rest of the load.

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
    // The folder (with trailing "/") of the shared library that holds address.
    static std::string moduleFolder(const void* address);

    // Reads the choice; for kind=server loads <engineFolder>Server/<code>.so.
    void choose(const std::string& code, const std::string& engineFolder);
    // Forwarding is on: the server library and all ten entry points were found.
    bool forwarding() const { return m_module != nullptr; }
    // kind=server but its library or an entry point is missing.
    bool serverMissing() const { return m_missing; }
    const ServerEntryPoints& server() const { return m_server; }
    // Releases the server library; the next load chooses again.
    void release();

private:
    void* m_module = nullptr;
    bool m_missing = false;
    ServerEntryPoints m_server;
};
