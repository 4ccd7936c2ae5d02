#include "ApiKey.h"

#include "RegularFile.h"
#include "ServerOptions.h"
#include "Trimmed.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxKeySize = 16 * 1024;

} // namespace

// Picks one source for the key and validates what it finds there. A configured file settles the
// matter: if it is refused, the environment variable is not tried. On refusal the key is left
// empty and the error holds a fixed text that does not quote the content.
ApiKey::Status ApiKey::read(const ServerOptions& options, std::string& key, std::string& error)
{
    key.clear();
    error.clear();
    if (!options.apiKeyFile.empty()) {
        // O_NOFOLLOW and fstat on the open handle: the file checked is the file
        // read; O_NONBLOCK: a pipe in its place cannot hang the open.
        const int fd =
            ::open(options.apiKeyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            error = "cannot open the API key file";
            return Status::Refused;
        }
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            error = "the API key file is not a regular file";
            return Status::Refused;
        }
        // Mode 0640 leaves 040 under this mask and is refused, while 0600 leaves 0.
        if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            ::close(fd);
            error = "the API key file must belong to you and be readable by you only (chmod 600)";
            return Status::Refused;
        }
        std::string text;
        const int readError = RegularFile::readOpen(fd, kMaxKeySize, text);
        ::close(fd);
        // Trimming comes first, so the line end many editors add does no harm; a line break still
        // present afterwards means more than one line.
        key = trimmed(text);
        if (readError != 0 || key.empty() || key.size() > kMaxKeySize ||
            key.find_first_of("\r\n") != std::string::npos) {
            key.clear();
            error = "the API key file does not hold one key";
            return Status::Refused;
        }
        return Status::Read;
    }
    if (!options.apiKeyEnv.empty()) {
        const char* value = std::getenv(options.apiKeyEnv.c_str());
        key = value ? trimmed(value) : std::string();
        // A variable that is unset or blank is Refused, not None: the options asked for a key, so
        // going on without one would hide the mistake.
        if (key.empty() || key.find_first_of("\r\n") != std::string::npos) {
            key.clear();
            error = "the API key variable is not set";
            return Status::Refused;
        }
        return Status::Read;
    }
    return Status::None;
}
