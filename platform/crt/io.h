#pragma once

// The runtime library's descriptor calls under a stream, for writes that must reach the disk.

#include <cstdio>

// The descriptor a stream reads and writes through, or -1 (errno EINVAL) for a null stream.
int _fileno(std::FILE* stream);

// Writes `count` bytes to the descriptor in one call, past whatever a stream on it buffers;
// returns the bytes written, or -1 with errno set. On a descriptor opened for appending, the
// bytes land together at the end even when other programs append at the same time.
int _write(int fd, const void* buffer, unsigned int count);

// Returns once everything written to the descriptor is on the disk: 0, or -1 with errno set.
// What a stream still buffers is not written: fflush it first.
int _commit(int fd);
