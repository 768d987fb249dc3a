#pragma once

// The runtime library's descriptor calls under a stream, for writes that must reach the disk.

#include <cstdio>

// The descriptor a stream writes through, or -1 (errno EINVAL) for a null stream.
int _fileno(std::FILE* stream);

// Returns once everything written to the descriptor is on the disk: 0, or -1 with errno set.
// What the stream still buffers is not written: fflush it first.
int _commit(int fd);
