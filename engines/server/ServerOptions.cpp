/*
 * Converts one direction's group in the options file to a ServerOptions and back. Reading is
 * lenient: unknown words fall back to a default and numbers are forced into their range, so the
 * result needs no error path. The API key itself is not held here, only the file or variable to
 * take it from.
 */
#include "ServerOptions.h"

#include "EnginesConfFile.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string lowered(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return s;
}

// A whole number clamped into [low, high]; fallback when there is none.
int number(const std::string& text, int low, int high, int fallback)
{
    if (text.empty())
        return fallback;
    // Takes the leading digits: "90s" gives 90, and "abc" gives the fallback. For timeout, "0"
    // becomes 1, and a number too big for long saturates in strtol and becomes 600.
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : int(std::clamp<long>(value, low, high));
}

} // namespace

std::string ServerOptions::defaultBaseUrl(Protocol protocol)
{
    return protocol == Protocol::OpenAiChat ? "http://127.0.0.1:11434" : "http://127.0.0.1:5000";
}

const char* ServerOptions::protocolName(Protocol protocol)
{
    return protocol == Protocol::OpenAiChat ? "openai" : "libretranslate";
}

ServerOptions ServerOptions::read(const EnginesConfFile& conf, const std::string& code)
{
    ServerOptions o;
    o.serverKind = lowered(conf.value(code, "kind")) == "server";
    // Read before baseUrl, whose default depends on it. Any word but "openai" leaves
    // LibreTranslate.
    if (lowered(conf.value(code, "protocol")) == protocolName(Protocol::OpenAiChat))
        o.protocol = Protocol::OpenAiChat;
    o.baseUrl = conf.value(code, "baseUrl", defaultBaseUrl(o.protocol));
    // A key that is present but empty gets the default address too.
    if (o.baseUrl.empty())
        o.baseUrl = defaultBaseUrl(o.protocol);
    o.model = conf.value(code, "model");
    o.timeoutSeconds =
        number(conf.value(code, "timeout"), kMinTimeout, kMaxTimeout, kDefaultTimeout);
    o.inFlight = number(conf.value(code, "inFlight"), 1, kMaxInFlight, kDefaultInFlight);
    // Only "off" disables the cache; a missing or misspelt value leaves it on.
    o.cache = lowered(conf.value(code, "cache")) != "off";
    o.apiKeyFile = conf.value(code, "apiKeyFile");
    o.apiKeyEnv = conf.value(code, "apiKeyEnv");
    return o;
}

void ServerOptions::write(EnginesConfFile& conf, const std::string& code) const
{
    conf.setValue(code, "kind", serverKind ? "server" : "dictionary");
    conf.setValue(code, "protocol", protocolName(protocol));
    conf.setValue(code, "baseUrl", baseUrl);
    conf.setValue(code, "model", model);
    // Clamped here as well, since the fields are public and may hold anything.
    conf.setValue(code, "timeout",
                  std::to_string(std::clamp(timeoutSeconds, kMinTimeout, kMaxTimeout)));
    conf.setValue(code, "apiKeyFile", apiKeyFile);
    conf.setValue(code, "apiKeyEnv", apiKeyEnv);
    conf.setValue(code, "inFlight", std::to_string(std::clamp(inFlight, 1, kMaxInFlight)));
    conf.setValue(code, "cache", cache ? "on" : "off");
}
