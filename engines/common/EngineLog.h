#pragma once
// Warnings of our engine libraries, which have no Qt: one line on standard
// error in the program's own form, "<category>: <message>", e.g.
// "parlex.server: connection: ...". Never pass a secret.

#include <string>

void engineWarning(const char* category, const std::string& message);
