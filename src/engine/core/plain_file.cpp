/*
 * Opens a file for appending and hands back its descriptor and size only once it is known to be
 * regular.
 */
#include "engine/core/plain_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

PlainAppendFile OpenPlainForAppend(const std::filesystem::path& file, bool readToo) {
    PlainAppendFile out;
    const int mode = readToo ? O_RDWR : O_WRONLY;
    const int fd =
        ::open(file.c_str(), mode | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        out.error = errno;
        // ELOOP: a symbolic link; ENXIO: a FIFO nobody reads; EISDIR: a folder.
        out.notPlain = out.error == ELOOP || out.error == ENXIO || out.error == EISDIR;
        return out;
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so a file swapped in between cannot slip past.
    // Refusals here leave error at 0.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.notPlain = true;
        return out;
    }
    out.fd = fd;
    out.size = st.st_size;
    return out;
}

} // namespace engine
