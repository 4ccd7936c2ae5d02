#pragma once
// One direction's server options as kept in its group of engines.conf. The
// keys (documented in docs/server-engine.md):
//   kind=dictionary|server   which engine serves the direction (read by the slot library)
//   protocol=libretranslate|openai
//   baseUrl=<http or https address>   default by protocol, always a loopback one
//   model=<name>             chat protocol only
//   timeout=<seconds>        1 ... 600, per sentence
//   apiKeyFile=<path>        a file readable by its owner only
//   apiKeyEnv=<variable>     an environment variable holding the key
//   inFlight=<count>         1 ... 16 requests at once while translating ahead
//   cache=on|off             keep translations in the per-user cache

#include <string>

class EnginesConfFile;

struct ServerOptions
{
    enum class Protocol
    {
        LibreTranslate,
        OpenAiChat
    };

    static constexpr int kDefaultTimeout = 30;
    static constexpr int kMinTimeout = 1;
    static constexpr int kMaxTimeout = 600;
    static constexpr int kDefaultInFlight = 4;
    static constexpr int kMaxInFlight = 16;

    bool serverKind = false;
    Protocol protocol = Protocol::LibreTranslate;
    std::string baseUrl = defaultBaseUrl(Protocol::LibreTranslate);
    std::string model;
    int timeoutSeconds = kDefaultTimeout;
    std::string apiKeyFile;
    std::string apiKeyEnv;
    int inFlight = kDefaultInFlight;
    bool cache = true;

    static std::string defaultBaseUrl(Protocol protocol);
    static const char* protocolName(Protocol protocol);

    // Missing or unreadable keys keep their defaults; a timeout outside the
    // range is clamped into it.
    static ServerOptions read(const EnginesConfFile& conf, const std::string& code);
    void write(EnginesConfFile& conf, const std::string& code) const;
};
