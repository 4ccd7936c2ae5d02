#pragma once
// Reading a whole file that comes from outside (settings, dictionaries, word
// lists): opened without blocking and refused unless it is a regular file, so
// a pipe or a device in its place cannot hang the reader.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace RegularFile {

// Same value as AtomicFile::kNotRegular.
constexpr int kNotRegular = -1;

// A descriptor open for reading (non-blocking, close-on-exec), or -1 with
// error set to the errno or kNotRegular. What is no regular file is not even
// opened: opening a pipe lets a writer waiting on it go on into a pipe that
// is closed at once, and opening a device can act on it. size, when given,
// is the file's size as it was opened.
int openRegular(const std::string& path, int& error, off_t* size = nullptr);
// 0 and the whole content, or ENOENT, kNotRegular, EFBIG (larger than
// maxBytes) or the errno of the failed read; out is then empty.
int read(const std::string& path, std::size_t maxBytes, std::string& out);
// The rest of an open file, by the same limit: 0, EFBIG or the errno of the
// failed read; out is then empty. The caller checks the file and closes fd.
int readOpen(int fd, std::size_t maxBytes, std::string& out);

} // namespace RegularFile
