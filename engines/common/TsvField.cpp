/*
 * Escapes and unescapes one field byte by byte, so that unescapeField gives back exactly the text
 * escapeField was given.
 */
#include "TsvField.h"

namespace TsvField {

std::string escapeField(const std::string& text)
{
    std::string out;
    // A field that starts its line with "#" would read as a comment line.
    if (!text.empty() && text.front() == '#')
        out += '\\';
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string unescapeField(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Stepping past the escaped byte keeps it from being read twice: two backslashes and a "t"
        // give one backslash and "t", not a tab.
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

} // namespace TsvField
