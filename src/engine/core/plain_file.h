#pragma once
#include <filesystem>
#include <sys/types.h>

namespace engine {

// A file opened for appending, made with mode 0600 when missing, only if it is a regular file: a
// symbolic link is not followed and a FIFO nobody reads refuses at once instead of blocking.
struct PlainAppendFile {
    int fd = -1;           // -1 when refused
    int error = 0;         // errno of the refused open; 0 when the open worked but it is no regular file
    bool notPlain = false; // refused because it is a link, a FIFO, a folder or a device
    off_t size = 0;        // the file's size when opened
};
// readToo opens it for reading as well (to look at its last bytes).
PlainAppendFile OpenPlainForAppend(const std::filesystem::path& file, bool readToo = false);

} // namespace engine
