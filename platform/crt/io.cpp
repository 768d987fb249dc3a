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

int _commit(int fd)
{
    return fsync(fd) == 0 ? 0 : -1;
}
