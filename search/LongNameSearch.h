#pragma once

// The long-name search itself, free of any window: a depth-first walk that reports every file
// whose name has more bytes than the limit. Running it on a thread of its own, so that the
// window never waits on a folder, is BackgroundSearch.h.

#include "platform/kernel/handles.h"
#include "platform/mfc/cstring.h"

// Receives the files that the walk finds, in the walk's order.
class CFoundFileSink {
public:
    virtual ~CFoundFileSink() = default;
    // `nLength` is the name's length in bytes; `lpszFolder` is the absolute path of the folder
    // listed, ending in a separator, so that folder and name together are the file's full path;
    // `folderId` is that folder's identity, which a later rename checks.
    virtual void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) = 0;
    // A folder below the starting one that could not be listed, with the error its listing gave:
    // no permission (ERROR_ACCESS_DENIED), gone since its parent was listed (ERROR_FILE_NOT_FOUND,
    // ERROR_PATH_NOT_FOUND), deeper than the path bound (ERROR_FILENAME_EXCED_RANGE), passed by
    // as one that does not answer (ERROR_TIMEOUT), or what else the file system said.
    virtual void OnUnreadableFolder(LPCTSTR /*lpszFolder*/, DWORD /*dwError*/) {}
    // Called as the walk enters each folder, after each file found and every few hundred
    // entries of a long listing, so that a sink can show how far the walk is; FALSE ends the
    // walk at once.
    virtual BOOL OnProgress(LPCTSTR /*lpszFolder*/) { return TRUE; }
    // Called before the walk opens a folder, and again as it goes back to a folder's listing
    // after a subfolder: the folder whose file system the walk may now wait for. FALSE before
    // opening it passes the folder by as one that could not be listed, that does not answer.
    virtual BOOL OnReadFolder(LPCTSTR /*lpszFolder*/) { return TRUE; }
    // For a walk of every entry (ListFolderTree): each file and folder of a listing, a folder
    // before the walk enters it, in the order the listing gives them, with the folder listed as
    // OnFoundFile has it; and then the listing's end, once all its entries were given.
    virtual void OnEntry(LPCTSTR /*lpszName*/, BOOL /*bFolder*/, LPCTSTR /*lpszFolder*/, const FILE_ID_INFO& /*folderId*/) {}
    virtual void OnListingEnd(LPCTSTR /*lpszFolder*/) {}
};

// Walks `lpszFolder` and every folder below it, hidden ones included, entering each subfolder
// where the listing meets it. Links to folders are followed, but each real folder is entered
// once, so links to a folder already searched end at once. A walk that starts outside the file
// systems the kernel makes up (proc, sysfs, ...) does not enter one. A folder that cannot be
// listed contributes nothing. FALSE when the starting folder itself could not be listed. When the
// sink ends the walk, `pbStopped` (if given) is set to TRUE.
BOOL SearchFolderTree(LPCTSTR lpszFolder, UINT nLimit, CFoundFileSink& sink, BOOL* pbStopped = nullptr);

// The same walk, giving the sink every entry (OnEntry) instead of the long names.
BOOL ListFolderTree(LPCTSTR lpszFolder, CFoundFileSink& sink, BOOL* pbStopped = nullptr);

// A leading "~" or "~/..." names the home folder ($HOME), and "~user" or "~user/..." that user's,
// as a file dialog's location field reads them; a user nobody knows leaves the text as it is.
CString ExpandHomeFolder(LPCTSTR lpszFolder);
// The absolute form of a starting folder, its "~" read as ExpandHomeFolder reads it and taken
// against the current directory, as a search starts from it; the text itself when it has none
// that fits the path bound.
CString GetSearchRoot(LPCTSTR lpszFolder);
