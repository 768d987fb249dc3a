#include "platform/mfc/filefind.h"

#include "platform/kernel/fullpath.h"

#include <cstring>
#include <utility>

CFileFind::~CFileFind()
{
    Close();
}

BOOL CFileFind::FindFile(LPCTSTR pattern, DWORD /*flags*/)
{
    return Start(pattern, INVALID_HANDLE_VALUE);
}

BOOL CFileFind::FindFileInWalk(LPCTSTR pattern, HANDLE hWalk)
{
    return Start(pattern, hWalk);
}

BOOL CFileFind::Start(LPCTSTR pattern, HANDLE walk)
{
    Close();
    if (pattern == nullptr)
        pattern = "*";

    find_ = walk == INVALID_HANDLE_VALUE ? FindFirstFileA(pattern, next_) : tarnwick::FindFirstFileInWalk(walk, pattern, next_);
    if (find_ == INVALID_HANDLE_VALUE)
        return FALSE;
    hasNext_ = true;

    // The full form cannot fail here: the listing above has just made it.
    const std::string full = tarnwick::FullPath(pattern).value_or(std::string());
    const std::size_t slash = full.rfind('/');
    root_ = slash == 0 ? CString("/") : CString(std::string_view(full).substr(0, slash));
    return TRUE;
}

BOOL CFileFind::FindSubfolder(const CFileFind& parent)
{
    Close();
    if (!parent.HasCurrent() || parent.find_ == INVALID_HANDLE_VALUE)
        return FALSE;
    find_ = tarnwick::FindFirstFileInFolder(parent.find_, parent.current_->cFileName, next_);
    if (find_ == INVALID_HANDLE_VALUE)
        return FALSE;
    hasNext_ = true;
    root_ = parent.GetFilePath();
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!hasNext_)
        return FALSE;
    std::swap(current_, next_);
    hasCurrent_ = true;
    hasNext_ = FindNextFileA(find_, next_) != FALSE;
    return hasNext_ ? TRUE : FALSE;
}

void CFileFind::Close()
{
    if (find_ != INVALID_HANDLE_VALUE)
        FindClose(find_);
    find_ = INVALID_HANDLE_VALUE;
    root_.Empty();
    hasCurrent_ = false;
    hasNext_ = false;
}

BOOL CFileFind::IsDots() const
{
    if (!HasCurrent())
        return FALSE;
    const char* name = current_->cFileName;
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ? TRUE : FALSE;
}

BOOL CFileFind::IsDirectory() const
{
    return HasCurrent() && (current_->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TRUE : FALSE;
}

BOOL CFileFind::IsHidden() const
{
    return HasCurrent() && (current_->dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const
{
    return HasCurrent() ? CString(current_->cFileName) : CString();
}

LPCTSTR CFileFind::GetFileNameText() const
{
    return HasCurrent() ? current_->cFileName : "";
}

CString CFileFind::GetFilePath() const
{
    if (!HasCurrent())
        return CString();
    // The root is a path the layer made, where only '/' separates: a folder named '\' ends it.
    CString path = root_;
    if (root_.IsEmpty() || root_.GetAt(root_.GetLength() - 1) != '/')
        path += '/';
    path += current_->cFileName;
    return path;
}

BOOL CFileFind::GetFolderId(FILE_ID_INFO* pId) const
{
    if (find_ == INVALID_HANDLE_VALUE || pId == nullptr)
        return FALSE;
    return GetFileInformationByHandleEx(find_, FileIdInfo, pId, sizeof *pId);
}

CString CFileFind::GetRoot() const
{
    return root_;
}
