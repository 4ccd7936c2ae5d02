/*
 * Holds one slot's choice between its own engine and a server library, and the handle and function
 * pointers of that library. choose() drops the previous library and reads the configured kind;
 * open() then does nothing unless a server was chosen, and otherwise loads the library and looks
 * up its entry points. The handle and pointers are stored only once every lookup has succeeded, so
 * m_module alone tells whether m_server is usable.
 */
#include "ServerSwitch.h"

#include "EngineLog.h"
#include "EnginesConfFile.h"

#include <cctype>
#include <dlfcn.h>

namespace {

template <typename Fn> bool bind(void* module, const char* name, Fn& slot)
{
    // Fn is deduced from the slot, so the untyped dlsym address takes the type the table declares
    // for it; nothing checks that the library's function really has that signature.
    slot = reinterpret_cast<Fn>(dlsym(module, name));
    return slot != nullptr;
}

} // namespace

ServerSwitch::~ServerSwitch()
{
    release();
}

ServerSwitch::Kind ServerSwitch::configuredKind(const std::string& code)
{
    const std::string path = EnginesConfFile::defaultPath();
    EnginesConfFile conf;
    if (path.empty() || !conf.load(path))
        return Kind::Dictionary;
    std::string kind = conf.value(code, "kind");
    // Case is ignored, so "Server" and "SERVER" match; any other value means dictionary. The cast
    // matters because tolower is undefined for negative char values.
    for (char& c : kind)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return kind == "server" ? Kind::Server : Kind::Dictionary;
}

void ServerSwitch::choose(const std::string& code)
{
    // Must come first: release() also clears m_chosen, which is set below.
    release();
    m_code = code;
    m_chosen = configuredKind(code) == Kind::Server;
}

bool ServerSwitch::open(const std::string& engineFolder)
{
    if (!m_chosen || engineFolder.empty())
        return false;
    // An open library is kept whatever folder is passed; only release() or choose() lets another
    // one load.
    if (m_module)
        return true;
    // The folder must end in a slash: "/e/" with code "EnHans" gives "/e/Server/EnHans.so".
    const std::string library = engineFolder + "Server/" + m_code + ".so";
    // RTLD_NOW makes unresolved symbols fail here and not in a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded afterwards.
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // dlerror() may return null, which must not reach the string concatenation.
        const char* cause = dlerror();
        engineWarning("parlex.engine", "server engine " + library +
                                           " not loaded: " + (cause ? cause : "unknown cause"));
        return false;
    }
    // Filled locally, since the && chain stops at the first missing name and leaves the rest null.
    ServerEntryPoints s;
    const bool complete = bind(module, "InitializeEngine", s.initializeEngine) &&
                          bind(module, "SetBasicDictPath", s.setBasicDictPath) &&
                          bind(module, "SetProfDictPath", s.setProfDictPath) &&
                          bind(module, "SetUserDictPath", s.setUserDictPath) &&
                          bind(module, "SimpleTransSent", s.simpleTransSent) &&
                          bind(module, "ExtractSentenceW", s.extractSentenceW) &&
                          bind(module, "Translate_File", s.translateFile) &&
                          bind(module, "CloseEngine", s.closeEngine) &&
                          bind(module, "AddWord", s.addWord) &&
                          bind(module, "DeleteWord", s.deleteWord);
    if (!complete) {
        engineWarning("parlex.engine", "server engine " + library + " lacks an entry point");
        dlclose(module);
        // m_chosen stays true on failure, so serverMissing() reports it and a later open() tries
        // again.
        return false;
    }
    m_module = module;
    m_server = s;
    return true;
}

void ServerSwitch::release()
{
    if (m_module)
        dlclose(m_module);
    m_module = nullptr;
    m_chosen = false;
    // The old pointers lead into the unloaded library, so they are cleared with the handle.
    m_server = ServerEntryPoints();
}
