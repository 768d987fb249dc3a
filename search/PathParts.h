#pragma once

// A path taken apart into drive, folder, name and extension, and put together again, over the
// runtime's _splitpath and _makepath. Which characters separate is the layer's path syntax;
// nothing here touches the disk.

#include "platform/mfc/cstring.h"

// Splits a path into drive, directory, name and extension, and composes them again.
class CPathParts {
public:
    explicit CPathParts(LPCTSTR lpszPath);

    void SetFName(LPCTSTR lpszFName);
    void SetExt(LPCTSTR lpszExt);

    // The composed path, valid until the next MakePath or the end of the object.
    LPCTSTR MakePath();

    const CString& GetDrive() const { return m_strDrive; }
    const CString& GetDir() const { return m_strDir; }
    const CString& GetFName() const { return m_strFName; }
    const CString& GetExt() const { return m_strExt; }

private:
    CString m_strDrive;
    CString m_strDir;
    CString m_strFName;
    CString m_strExt;
    CString m_strPath;
};
