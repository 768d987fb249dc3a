#pragma once

// A folder opened by its path once, for the many calls made in it, and closed when this goes.

#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"

class COpenedFolder {
public:
    explicit COpenedFolder(LPCTSTR lpszFolder)
        : m_hFolder(CreateFileA(lpszFolder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr))
    {
    }
    ~COpenedFolder()
    {
        if (m_hFolder != INVALID_HANDLE_VALUE)
            CloseHandle(m_hFolder);
    }
    COpenedFolder(const COpenedFolder&) = delete;
    COpenedFolder& operator=(const COpenedFolder&) = delete;

    // INVALID_HANDLE_VALUE, with the last error set, when it could not be opened.
    HANDLE GetHandle() const { return m_hFolder; }
    // Its identity now; FALSE when it is not open or cannot tell.
    BOOL GetId(FILE_ID_INFO& id) const
    {
        return m_hFolder != INVALID_HANDLE_VALUE && GetFileInformationByHandleEx(m_hFolder, FileIdInfo, &id, sizeof id);
    }

private:
    HANDLE m_hFolder;
};
