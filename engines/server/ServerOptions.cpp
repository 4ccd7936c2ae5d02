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
    if (lowered(conf.value(code, "protocol")) == protocolName(Protocol::OpenAiChat))
        o.protocol = Protocol::OpenAiChat;
    o.baseUrl = conf.value(code, "baseUrl", defaultBaseUrl(o.protocol));
    if (o.baseUrl.empty())
        o.baseUrl = defaultBaseUrl(o.protocol);
    o.model = conf.value(code, "model");
    const std::string timeout = conf.value(code, "timeout");
    if (!timeout.empty()) {
        char* end = nullptr;
        const long seconds = std::strtol(timeout.c_str(), &end, 10);
        if (end != timeout.c_str())
            o.timeoutSeconds = int(std::clamp<long>(seconds, kMinTimeout, kMaxTimeout));
    }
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
    conf.setValue(code, "timeout",
                  std::to_string(std::clamp(timeoutSeconds, kMinTimeout, kMaxTimeout)));
    conf.setValue(code, "apiKeyFile", apiKeyFile);
    conf.setValue(code, "apiKeyEnv", apiKeyEnv);
}
