#pragma once
// UTF-16 (engine interface) to and from UTF-8 (JSON over HTTP).

#include <optional>
#include <string>

namespace Utf {

// A lone surrogate becomes U+FFFD.
std::string toUtf8(const char16_t* text, int length);
std::string toUtf8(const std::u16string& text);
// nullopt for malformed UTF-8 (bad sequence, overlong form, surrogate, > U+10FFFF).
std::optional<std::u16string> toUtf16(const std::string& text);

} // namespace Utf
