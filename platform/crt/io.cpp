/*
 * Passes each call to its POSIX counterpart, with failure as -1 and errno set.
 */
#include "platform/crt/io.h"

#include <cerrno>
#include <unistd.h>

int _fileno(std::FILE* stream)
{
    if (stream == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return fileno(stream);
}

int _write(int fd, const void* buffer, unsigned int count)
{
    for (;;) {
        const ssize_t written = write(fd, buffer, count);
        // Only an interrupted call is repeated; a short count goes back to the caller.
        if (written >= 0 || errno != EINTR)
            return int(written);
    }
}

int _commit(int fd)
{
    return fsync(fd) == 0 ? 0 : -1;
}
