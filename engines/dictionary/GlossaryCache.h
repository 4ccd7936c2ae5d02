#pragma once
// Parsed glossary files shared by the loads of one process. A batch loads the
// engine for every file; a glossary is read again only when its file changed.

#include "PreferredWords.h"

#include <memory>
#include <string>

namespace GlossaryCache {

// The words of the glossary file at path, keyed by normalize; read holds the
// number of entries (-1 when the file cannot be read, and then null).
std::shared_ptr<const CPreferredWords>
load(const std::string& path, const CPreferredWords::Normalizer& normalize, int& read);

} // namespace GlossaryCache
