/*
 * Converts between UTF-16 and UTF-8. Decoding is strict: toUtf16 gives no value at all for
 * malformed input instead of replacing the bad bytes.
 */
#include "Utf.h"

#include "Utf8.h"

std::string Utf::toUtf8(const char16_t* text, int length)
{
    if (!text || length <= 0)
        return {};
    return Utf8::fromUtf16(std::u16string_view(text, std::size_t(length)));
}

std::string Utf::toUtf8(const std::u16string& text)
{
    return toUtf8(text.data(), int(text.size()));
}

std::optional<std::u16string> Utf::toUtf16(const std::string& text)
{
    std::u16string out;
    // Enough for any input, as no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        char32_t c;
        int extra;
        // The smallest code point that needs this length; it exposes overlong forms, such as C0 80
        // for 0.
        char32_t min;
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, extra = 1, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, extra = 2, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, extra = 3, min = 0x10000;
        } else {
            return std::nullopt;
        }
        // The last continuation byte sits at i + extra: E4 BD alone has n = 2 and extra = 2, so it
        // is refused before reading past the end.
        if (i + std::size_t(extra) >= n)
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char t = s[i + std::size_t(k)];
            if ((t & 0xC0) != 0x80)
                return std::nullopt;
            // Six bits per byte: E4 BD A0 goes from 0x4 to 0x13D to 0x4F60.
            c = (c << 6) | (t & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        Utf8::appendUtf16(out, c);
        i += std::size_t(extra) + 1;
    }
    return out;
}
