#include "platform/kernel/volumes.h"

#include "platform/kernel/lasterror.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/sysmacros.h>
#include <unordered_map>

namespace {

using Table = std::unordered_map<ULONGLONG, std::string>;

// A line of /proc/self/mountinfo: "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw",
// the device third, the file system's type right after the lone "-".
void AddMount(const std::string& line, Table& table)
{
    std::istringstream fields(line);
    std::string mountId, parentId, device, field;
    if (!(fields >> mountId >> parentId >> device))
        return;
    while (fields >> field && field != "-") {
    }
    std::string type;
    if (field != "-" || !(fields >> type))
        return;
    unsigned major = 0, minor = 0;
    if (std::sscanf(device.c_str(), "%u:%u", &major, &minor) != 2)
        return;
    table.emplace(ULONGLONG(makedev(major, minor)), type);
}

Table ReadMountTable()
{
    Table table;
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);)
        AddMount(line, table);
    return table;
}

std::mutex mountTableMutex;
Table mountTable; // as last read; read again for a volume it does not know, as one mounted since

} // namespace

BOOL GetVolumeFileSystemNameA(ULONGLONG volumeSerialNumber, LPSTR fileSystemName, DWORD size)
{
    std::string type;
    {
        std::lock_guard lock(mountTableMutex);
        auto found = mountTable.find(volumeSerialNumber);
        if (found == mountTable.end()) {
            mountTable = ReadMountTable();
            found = mountTable.find(volumeSerialNumber);
        }
        if (found == mountTable.end()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        type = found->second;
    }
    if (fileSystemName == nullptr || type.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(fileSystemName, type.c_str(), type.size() + 1);
    return TRUE;
}
