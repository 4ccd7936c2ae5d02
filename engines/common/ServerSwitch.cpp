#include "ServerSwitch.h"

#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>

namespace {

std::string trimmed(const std::string& s)
{
    size_t a = 0;
    size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

bool sameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string configPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return {};
        base = std::string(home) + "/.config";
    }
    return base + "/Velmoran/engines.conf";
}

template <typename Fn> bool bind(void* module, const char* name, Fn& slot)
{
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
    const std::string path = configPath();
    if (path.empty())
        return Kind::Dictionary;
    std::ifstream in(path);
    std::string line;
    bool inGroup = false;
    Kind kind = Kind::Dictionary;
    while (in && std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            inGroup =
                close != std::string::npos && sameText(trimmed(line.substr(1, close - 1)), code);
            continue;
        }
        const size_t eq = line.find('=');
        if (!inGroup || eq == std::string::npos || !sameText(trimmed(line.substr(0, eq)), "kind"))
            continue;
        // A later line of the same group wins, as in other INI readers.
        kind = sameText(trimmed(line.substr(eq + 1)), "server") ? Kind::Server : Kind::Dictionary;
    }
    return kind;
}

void ServerSwitch::choose(const std::string& code)
{
    release();
    m_code = code;
    m_chosen = configuredKind(code) == Kind::Server;
}

bool ServerSwitch::open(const std::string& engineFolder)
{
    if (!m_chosen || engineFolder.empty())
        return false;
    if (m_module)
        return true;
    const std::string library = engineFolder + "Server/" + m_code + ".so";
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    ServerEntryPoints s;
    const bool complete = bind(module, "InitializeEngine", s.initializeEngine) &
                          bind(module, "SetBasicDictPath", s.setBasicDictPath) &
                          bind(module, "SetProfDictPath", s.setProfDictPath) &
                          bind(module, "SetUserDictPath", s.setUserDictPath) &
                          bind(module, "SimpleTransSent", s.simpleTransSent) &
                          bind(module, "ExtractSentenceW", s.extractSentenceW) &
                          bind(module, "Translate_File", s.translateFile) &
                          bind(module, "CloseEngine", s.closeEngine) &
                          bind(module, "AddWord", s.addWord) &
                          bind(module, "DeleteWord", s.deleteWord);
    if (!complete) {
        dlclose(module);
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
    m_server = ServerEntryPoints();
}
