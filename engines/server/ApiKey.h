#pragma once
// Reads the API key a server needs. The key is only ever handed to the HTTP
// request; it is never logged, shown or written anywhere.

#include <string>

struct ServerOptions;

namespace ApiKey {

enum class Status
{
    None,
    Read,
    Refused
};

// From options.apiKeyFile when set (a regular file owned by the user with no
// group or other permission bits, else Refused with a reason in error), else
// from the variable options.apiKeyEnv when set and not empty. None when
// neither is configured. Blanks and line ends around the key are dropped.
Status read(const ServerOptions& options, std::string& key, std::string& error);

} // namespace ApiKey
