#pragma once
// Reading a whole file that comes from outside (settings, dictionaries, word
// lists): opened without blocking and refused unless it is a regular file, so
// a pipe or a device in its place cannot hang the reader.

#include <cstddef>
#include <string>

namespace RegularFile {

// Same value as AtomicFile::kNotRegular.
constexpr int kNotRegular = -1;

// 0 and the whole content, or ENOENT, kNotRegular, EFBIG (larger than
// maxBytes) or the errno of the failed read; out is then empty.
int read(const std::string& path, std::size_t maxBytes, std::string& out);
// The rest of an open file, by the same limit: 0, EFBIG or the errno of the
// failed read; out is then empty. The caller checks the file and closes fd.
int readOpen(int fd, std::size_t maxBytes, std::string& out);

} // namespace RegularFile
