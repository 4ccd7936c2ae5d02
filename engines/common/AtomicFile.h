#pragma once
// Replaces a file's whole content so that a failure leaves the old file: the
// text goes to a temporary file beside it, is synced, then renamed over it.

#include <string>

namespace AtomicFile {

// tempPath must be on the same file system as path; it is removed on failure.
bool write(const std::string& path, const std::string& tempPath, const std::string& text);

} // namespace AtomicFile
