#pragma once
// One field of a tab-separated line: backslash, tab, newline and carriage
// return are written as \\, \t, \n and \r, so a field never splits its line,
// and a leading "#" as \#, so a first field never reads as a comment.

#include <string>

namespace TsvField {

std::string escapeField(const std::string& text);
// A backslash before any other byte stands for that byte; a trailing one is kept.
std::string unescapeField(const std::string& text);

} // namespace TsvField
