/*
 * Turns the records of a plan into one APPLYRENAME per path, then hands them folder by folder to
 * CApplier, which renames and journals. Everything hangs on strSkipped: the first stage to find a
 * reason fills it, later stages pass over the entry, and an entry where it is still empty at the
 * end was renamed. The header and the new names are checked before anything on disk is changed,
 * then comes the sort that ApplyFolder's ranges depend on. Finish has to run before the summary,
 * as it can still set the journal's failure.
 */
#include "app/ApplyCommand.h"

#include "app/FormatCount.h"
#include "app/OpenedFolder.h"
#include "app/PlanCsv.h"
#include "platform/kernel/files.h"
#include "platform/kernel/lasterror.h"
#include "search/DestinationFix.h"
#include "search/RenameJournal.h"
#include "search/RenamePlan.h"
#include "search/RenameRules.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// The columns a plan must have, by their names in its header.
enum PLANCOLUMN { pcName, pcFolder, pcNewName, pcProfile, pcNameLimit, pcFolderId, pcFileId, pcCount };
// Indexed by PLANCOLUMN, so the order here must stay that of the enum; the order in the plan's own
// header is free.
constexpr const char* aszColumns[pcCount] = {"name", "folder", "new_name", "profile", "name_limit", "folder_id", "file_id"};

// One file or folder to rename, once for all the rows that name it.
struct APPLYRENAME {
    CString strFolder;
    CString strOldName;
    CString strNewName;
    // In a kept entry this is null only together with a reason in strSkipped, which is why that is
    // tested before the pointer is followed.
    const DESTPROFILE* pProfile = nullptr;
    UINT nLimit = 0;
    FILE_ID_INFO folderId{};
    FILE_ID_INFO fileId{};
    std::size_t nFirstRow = 0;
    int nRows = 0;
    CString strSkipped; // why it is not renamed; empty while it may be
};

// Only the comparison matters: "/a/b/" counts 3 and "/a/" counts 2, so the names inside b come
// before b itself, whose folder is "/a/".
std::size_t DepthOf(const CString& strFolder)
{
    const std::string_view folder(strFolder);
    return std::size_t(std::count(folder.begin(), folder.end(), '/'));
}

// The rename's own fields read from its row, or why they cannot be.
CString ReadRename(const std::vector<std::string>& record, const int (&columns)[pcCount], APPLYRENAME& rename)
{
    // A record shorter than the header gives empty fields instead of a read past its end.
    const auto field = [&](PLANCOLUMN nColumn) -> std::string_view {
        const std::size_t nAt = std::size_t(columns[nColumn]);
        return nAt < record.size() ? std::string_view(record[nAt]) : std::string_view();
    };
    // The names are set before any check can return, as RunApply looks at strNewName even when a
    // fault comes back.
    rename.strFolder = CString(field(pcFolder));
    rename.strOldName = CString(field(pcName));
    rename.strNewName = CString(field(pcNewName));
    rename.pProfile = FindDestinationProfile(CString(field(pcProfile)));
    if (rename.pProfile == nullptr)
        return "Its profile \"" + CString(field(pcProfile)) + "\" is no destination";
    const std::string_view limit = field(pcNameLimit);
    // The whole field must be digits: "255" gives 255, while "255x" stops early, "-1" and an empty
    // field do not parse, and a number too large for UINT is an error. 0 is refused too.
    const auto [end, error] = std::from_chars(limit.data(), limit.data() + limit.size(), rename.nLimit);
    if (error != std::errc() || end != limit.data() + limit.size() || rename.nLimit == 0)
        return "Its name_limit is no number";
    if (!ParsePlanId(field(pcFolderId), rename.folderId) || !ParsePlanId(field(pcFileId), rename.fileId))
        return "Its folder_id or file_id is not as the plan wrote it";
    // Paths are made by putting folder and name together with nothing between, so the folder has
    // to end in its slash.
    if (rename.strFolder.IsEmpty() || std::string_view(rename.strFolder).back() != '/' || rename.strOldName.IsEmpty())
        return "Its folder or name is not as the plan wrote it";
    return CString();
}

// Carries out the renames of one folder, opened once, in the order given.
class CApplier {
public:
    CApplier()
        : m_strBatch(CRenameJournal::NewBatch())
        , m_bShowProgress(isatty(STDERR_FILENO) == 1)
    {
    }

    // Handles the entries from nBegin up to but not including nEnd, which must all have the same
    // strFolder; nTotal serves the progress line only.
    void ApplyFolder(std::vector<APPLYRENAME>& renames, std::size_t nBegin, std::size_t nEnd, std::size_t nTotal)
    {
        const CString& strFolder = renames[nBegin].strFolder;
        const COpenedFolder folder(strFolder);
        FILE_ID_INFO folderId{};
        const BOOL bOpened = folder.GetId(folderId);
        std::vector<CString> names;
        const BOOL bListed = bOpened && ListFolderNames(strFolder, names);
        // The keys of the folder's names, for each destination its rows check for.
        std::map<const DESTPROFILE*, std::unordered_map<std::string, int>> keysOf;
        for (std::size_t i = nBegin; i < nEnd; ++i) {
            APPLYRENAME& rename = renames[i];
            ShowProgress(strFolder, nTotal);
            if (!rename.strSkipped.IsEmpty())
                continue;
            // folderId is filled only if the folder opened, so bOpened is tested first. The test
            // is made for each entry, since each row brings its own planned id.
            if (!bOpened || std::memcmp(&folderId, &rename.folderId, sizeof folderId) != 0) {
                rename.strSkipped = "Its folder is no longer the one planned (moved, replaced or gone)";
                continue;
            }
            if (!bListed) {
                rename.strSkipped = "Its folder cannot be read";
                continue;
            }
            std::unordered_map<std::string, int>& keys = KeysOf(keysOf, *rename.pProfile, names);
            rename.strSkipped = Rename(folder.GetHandle(), rename, keys);
        }
    }

    void Finish()
    {
        if (m_nRenamed > 0 && !m_journal.Commit())
            m_bJournalFailed = TRUE;
        if (m_bShowProgress)
            std::fputs("\r\x1b[K", stderr);
    }

    int GetRenamedCount() const { return m_nRenamed; }
    BOOL HasJournalFailed() const { return m_bJournalFailed; }
    const CString& GetJournalPath() const { return m_journal.GetPath(); }

private:
    // Counts the names behind each key, so that two names already alike for the destination stand
    // as 2. The counts are filled on the first entry with that profile and kept up to date by
    // Rename; the reference stays good because a std::map does not move its elements.
    static std::unordered_map<std::string, int>& KeysOf(std::map<const DESTPROFILE*, std::unordered_map<std::string, int>>& keysOf,
                                                        const DESTPROFILE& profile, const std::vector<CString>& names)
    {
        const auto [it, bNew] = keysOf.try_emplace(&profile);
        if (bNew)
            for (const CString& strName : names)
                if (strName != "." && strName != "..")
                    ++it->second[GetDestinationNameKey(profile, std::string_view(strName))];
        return it->second;
    }

    CString Rename(HANDLE hFolder, const APPLYRENAME& rename, std::unordered_map<std::string, int>& keys)
    {
        FILE_ID_INFO fileId{};
        // Cleared so that an error left by an earlier call is not taken for the reason of this
        // one.
        SetLastError(ERROR_SUCCESS);
        if (!GetFileIdInFolderA(hFolder, rename.strOldName, &fileId)) {
            return GetLastError() == ERROR_FILE_NOT_FOUND ? CString("It is no longer there (renamed or deleted since the plan)")
                                                          : "It cannot be looked at: " + GetRenameFailureReason(GetLastError());
        }
        if (!IsSameFileId(fileId, rename.fileId))
            return "Another file has its name now (it was replaced since the plan)";
        const std::string oldKey = GetDestinationNameKey(*rename.pProfile, std::string_view(rename.strOldName));
        const std::string newKey = GetDestinationNameKey(*rename.pProfile, std::string_view(rename.strNewName));
        // The file's own old name does not count against it. If old and new name share a key held
        // once, 1 - 1 = 0 lets the rename pass; held twice, 2 - 1 = 1 refuses it. With different
        // keys, a count of 1 is enough to refuse.
        if (const auto it = keys.find(newKey); it != keys.end() && it->second - (newKey == oldKey ? 1 : 0) > 0)
            return CString("Another name of its folder is the same for ") + rename.pProfile->lpszShort;
        if (rename.strFolder.GetLength() + rename.strNewName.GetLength() > MAX_PATH - 1)
            return GetRenameFailureReason(ERROR_FILENAME_EXCED_RANGE);
        FILE_ID_INFO renamedId = fileId;
        if (!RenameInOpenedFolder(hFolder, rename.strOldName, rename.strNewName, &renamedId, TRUE)) {
            // An empty string returned from here would read as a rename made, hence the fallback
            // text.
            const CString strReason = GetRenameFailureReason(GetLastError());
            return strReason.IsEmpty() ? CString("The rename failed") : strReason;
        }
        ++m_nRenamed;
        // The counts follow the folder as it now is, so a later entry may take the name this one
        // gave up. With equal keys and a count of 1, the key is erased here and made anew below,
        // ending at 1 again.
        if (--keys[oldKey] <= 0)
            keys.erase(oldKey);
        ++keys[newKey];
        const JOURNALENTRY entry{m_strBatch, LONGLONG(std::time(nullptr)), rename.strFolder, rename.folderId, renamedId,
                                 rename.strOldName, rename.strNewName};
        // The file is already renamed, so a failed write is only remembered: the renames go on and
        // RunApply reports it at the end.
        if (!m_journal.AppendMany(entry))
            m_bJournalFailed = TRUE;
        return CString();
    }

    void ShowProgress(const CString& strFolder, std::size_t nTotal)
    {
        // Counted before the early returns, so the number stays right across updates that are not
        // shown; skipped entries count too.
        ++m_nDone;
        if (!m_bShowProgress)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastShown < std::chrono::milliseconds(200))
            return;
        m_lastShown = now;
        std::fprintf(stderr, "\r\x1b[K%zu of %zu - %.60s", m_nDone, nTotal, LPCSTR(strFolder));
    }

    CRenameJournal m_journal;
    CString m_strBatch;
    BOOL m_bShowProgress;
    std::chrono::steady_clock::time_point m_lastShown{};
    std::size_t m_nDone = 0;
    int m_nRenamed = 0;
    BOOL m_bJournalFailed = FALSE;
};

} // namespace

int RunApply(LPCTSTR lpszPlanFile)
{
    std::vector<std::vector<std::string>> records;
    CString strError;
    if (!ReadCsvFile(lpszPlanFile, records, strError)) {
        std::fputs("tarnwick: the plan " + CString(lpszPlanFile) + " cannot be read: " + strError + "\n", stderr);
        return g_nApplyUsage;
    }
    int columns[pcCount];
    for (int nColumn = 0; nColumn < pcCount; ++nColumn) {
        const std::vector<std::string>* pHeader = records.empty() ? nullptr : &records.front();
        const auto it = pHeader != nullptr ? std::find(pHeader->begin(), pHeader->end(), aszColumns[nColumn]) : decltype(pHeader->end())();
        if (pHeader == nullptr || it == pHeader->end()) {
            std::fputs("tarnwick: " + CString(lpszPlanFile) + " is no plan: it has no column " + aszColumns[nColumn]
                           + " (tarnwick --check FOLDER --for PROFILE --plan writes one)\n",
                       stderr);
            return g_nApplyUsage;
        }
        columns[nColumn] = int(it - pHeader->begin());
    }

    // One rename a file or folder; the rows that name it must agree on its new name.
    std::vector<APPLYRENAME> renames;
    // Leads from folder and name to an index in renames; an index stays right when push_back moves
    // the elements, where a pointer would not.
    std::unordered_map<std::string, std::size_t> renameOf;
    std::size_t nLeftAlone = 0;
    for (std::size_t nRow = 1; nRow < records.size(); ++nRow) {
        APPLYRENAME rename;
        const CString strFault = ReadRename(records[nRow], columns, rename);
        // Such a row is left alone even if it has a fault, and has no say in whether the rows of a
        // file agree.
        if (rename.strNewName.IsEmpty() || rename.strNewName == rename.strOldName) {
            ++nLeftAlone;
            continue;
        }
        rename.nFirstRow = nRow;
        rename.nRows = 1;
        rename.strSkipped = strFault;
        const auto [it, bNew] = renameOf.try_emplace(std::string(rename.strFolder) + std::string(rename.strOldName), renames.size());
        if (bNew) {
            renames.push_back(rename);
            continue;
        }
        APPLYRENAME& first = renames[it->second];
        ++first.nRows;
        // The first reason found stays. One faulty row is enough to skip the file, even if its
        // other rows are good.
        if (first.strSkipped.IsEmpty() && !strFault.IsEmpty())
            first.strSkipped = strFault;
        else if (first.strSkipped.IsEmpty() && first.strNewName != rename.strNewName)
            first.strSkipped = "Its rows give it different new names: \"" + first.strNewName + "\" and \"" + rename.strNewName + "\"";
    }
    for (APPLYRENAME& rename : renames) {
        if (!rename.strSkipped.IsEmpty())
            continue;
        const CString strFault = FindDestinationNameFault(*rename.pProfile, rename.nLimit, rename.strNewName);
        if (!strFault.IsEmpty())
            rename.strSkipped = "Its new name \"" + rename.strNewName + "\" cannot be given: " + strFault;
    }

    // The deepest folders first, each once: a folder renamed then no longer holds rows to come.
    std::stable_sort(renames.begin(), renames.end(), [](const APPLYRENAME& a, const APPLYRENAME& b) {
        const std::size_t nDepthA = DepthOf(a.strFolder);
        const std::size_t nDepthB = DepthOf(b.strFolder);
        if (nDepthA != nDepthB)
            return nDepthA > nDepthB;
        // Brings equal folders next to each other, as the loop below needs. Within one folder the
        // stable sort keeps the plan's order, so a row that frees a name can precede the one that
        // takes it.
        return std::strcmp(a.strFolder, b.strFolder) < 0;
    });
    CApplier applier;
    for (std::size_t nBegin = 0; nBegin < renames.size();) {
        std::size_t nEnd = nBegin + 1;
        while (nEnd < renames.size() && renames[nEnd].strFolder == renames[nBegin].strFolder)
            ++nEnd;
        applier.ApplyFolder(renames, nBegin, nEnd, renames.size());
        nBegin = nEnd;
    }
    applier.Finish();

    // Skipped ones by their paths, as a person looks them up.
    std::sort(renames.begin(), renames.end(), [](const APPLYRENAME& a, const APPLYRENAME& b) {
        return std::string(a.strFolder) + std::string(a.strOldName) < std::string(b.strFolder) + std::string(b.strOldName);
    });
    CString strSkipped;
    int nSkipped = 0;
    for (const APPLYRENAME& rename : renames) {
        if (rename.strSkipped.IsEmpty())
            continue;
        ++nSkipped;
        strSkipped += "  " + rename.strFolder + rename.strOldName + ": " + rename.strSkipped + "\n";
    }
    CString strSummary = FormatCount(applier.GetRenamedCount()) + " of " + FormatCount(int(renames.size())) + " renamed";
    if (nLeftAlone > 0)
        strSummary += ", " + FormatCount(int(nLeftAlone)) + (nLeftAlone == 1 ? " row" : " rows") + " without a new name left alone";
    std::fputs(strSummary + "\n", stderr);
    if (nSkipped > 0)
        std::fputs("These were skipped:\n" + strSkipped, stderr);
    if (applier.HasJournalFailed())
        std::fputs("tarnwick: the list of renames made cannot be written to, so undo may not know these renames: "
                       + applier.GetJournalPath() + "\n",
                   stderr);
    // A journal that failed gives g_nApplySkipped even if all renames were made; rows left alone
    // do not affect the status.
    return nSkipped == 0 && !applier.HasJournalFailed() ? g_nApplyDone : g_nApplySkipped;
}
