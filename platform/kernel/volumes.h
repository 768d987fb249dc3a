#pragma once

// Which file system holds a volume, by the volume's serial number (on Linux the device number
// that FILE_ID_INFO carries), as the kernel names it in its mount table. Looking it up reads the
// kernel's own table and never asks the volume, so a network volume that stopped answering
// cannot hold the caller.

#include "platform/base/windef.h"

// Copies the file system's name ("ext4", "nfs4", "proc", "fuse.sshfs") into the buffer; FALSE
// with ERROR_FILE_NOT_FOUND when no mounted volume has that number, ERROR_INSUFFICIENT_BUFFER
// when the name does not fit.
BOOL GetVolumeFileSystemNameA(ULONGLONG volumeSerialNumber, LPSTR fileSystemName, DWORD size);
