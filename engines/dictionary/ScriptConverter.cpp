/*
 * Rewrites text by replacing the longest table entry found at each Han character or surrogate pair
 * and copying the rest through; with an empty table the text comes back unchanged.
 */
#include "ScriptConverter.h"

#include "TextUnits.h"

#include <algorithm>

std::u16string ScriptConverter::convert(std::u16string_view text) const
{
    if (m_table.isEmpty())
        return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    const size_t longest = size_t(std::max(1, m_table.longestKey()));
    size_t i = 0;
    while (i < text.size()) {
        if (!TextUnits::isHan(text[i]) && !TextUnits::isHighSurrogate(text[i])) {
            out += text[i++];
            continue;
        }
        size_t run = 0;
        while (i + run < text.size() && run < longest && !TextUnits::isSpace(text[i + run]) &&
               !TextUnits::isLineBreak(text[i + run]))
            ++run;
        bool matched = false;
        // Longer phrases are tried first so that they override the conversion of their single
        // characters. Without a match one unit is copied and the search resumes at the next.
        for (size_t len = run; len >= 1; --len) {
            if (const auto hit = m_table.find(text.substr(i, len))) {
                out += hit->value;
                i += len;
                matched = true;
                break;
            }
        }
        if (!matched)
            out += text[i++];
    }
    return out;
}
