#pragma once
// UTF-16 to UTF-8, and the code point appends both directions build on. The
// engines decode UTF-8 each their own way (strict or replacing), so their
// decoders stay with them and share only appendUtf16.

#include <string>
#include <string_view>

namespace Utf8 {

// Surrogate pairs are joined; a lone surrogate becomes U+FFFD.
std::string fromUtf16(std::u16string_view text);
void appendUtf8(std::string& out, char32_t c);
// c above U+FFFF is written as a surrogate pair.
void appendUtf16(std::u16string& out, char32_t c);

} // namespace Utf8
