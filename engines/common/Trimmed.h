#pragma once
// Text without the blanks (space, tab, carriage return, line feed) at either end.

#include <string>
#include <string_view>

std::string trimmed(std::string_view text);
