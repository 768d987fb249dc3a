#include "search/RenameJournal.h"

#include "platform/kernel/lasterror.h"
#include "platform/kernel/process.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr char chRename = 'R';
constexpr char chUndone = 'U';
constexpr char chBegin = 'B';
constexpr const char* szEndMark = ".";
constexpr std::size_t nRenameFields = 9;
constexpr std::size_t nMarkFields = 4;
constexpr std::size_t nLongestRecord = 64 * 1024;

constexpr char szHexDigits[] = "0123456789ABCDEF";

std::string_view View(const CString& str)
{
    return std::string_view(str, std::size_t(str.GetLength()));
}

// Whether a byte is written as %XX: one that would break the line or the fields, hide as
// blank space, or be taken for an escape.
bool NeedsEscape(unsigned char ch)
{
    return ch < 0x21 || ch == '%' || ch == 0x7F;
}

std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (NeedsEscape(byte)) {
            escaped += '%';
            escaped += szHexDigits[byte >> 4];
            escaped += szHexDigits[byte & 0xF];
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// The exact bytes of an escaped field; nothing for a broken escape or an escaped NUL, which no
// name holds.
std::optional<CString> Unescape(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            text += field[i];
            continue;
        }
        // Two digits must follow: "%4" has size 2, so at i = 0 the test 2 >= 2 refuses it, while
        // "%41" passes.
        if (i + 2 >= field.size())
            return std::nullopt;
        const int high = HexValue(field[i + 1]);
        const int low = HexValue(field[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        text += char(high * 16 + low);
        i += 2;
    }
    return CString(std::string_view(text));
}

std::string HexBytes(const BYTE* pBytes, std::size_t nCount)
{
    std::string hex;
    for (std::size_t i = 0; i < nCount; ++i) {
        hex += szHexDigits[pBytes[i] >> 4];
        hex += szHexDigits[pBytes[i] & 0xF];
    }
    return hex;
}

std::string FormatId(const FILE_ID_INFO& id)
{
    char szVolume[17];
    std::snprintf(szVolume, sizeof szVolume, "%016llX", static_cast<unsigned long long>(id.VolumeSerialNumber));
    return std::string(szVolume) + ":" + HexBytes(id.FileId.Identifier, sizeof id.FileId.Identifier);
}

// Undoes FormatId. The length and the colon are checked first, so the loops below can index
// without bounds tests; with a 16-byte identifier the field is 16 + 1 + 32 = 49 characters.
std::optional<FILE_ID_INFO> ParseId(std::string_view field)
{
    constexpr std::size_t nVolumeDigits = 16;
    constexpr std::size_t nFileDigits = 2 * sizeof(FILE_ID_128::Identifier);
    if (field.size() != nVolumeDigits + 1 + nFileDigits || field[nVolumeDigits] != ':')
        return std::nullopt;
    FILE_ID_INFO id{};
    for (std::size_t i = 0; i < nVolumeDigits; ++i) {
        const int digit = HexValue(field[i]);
        if (digit < 0)
            return std::nullopt;
        id.VolumeSerialNumber = id.VolumeSerialNumber << 4 | ULONGLONG(digit);
    }
    const std::string_view file = field.substr(nVolumeDigits + 1);
    for (std::size_t i = 0; i < sizeof id.FileId.Identifier; ++i) {
        const int high = HexValue(file[2 * i]);
        const int low = HexValue(file[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id.FileId.Identifier[i] = BYTE(high * 16 + low);
    }
    return id;
}

std::optional<LONGLONG> ParseTime(std::string_view field)
{
    LONGLONG nTime = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), nTime);
    // The number must take up the whole field: "12x" stops at the x and is refused, as is a value
    // too large for LONGLONG.
    if (error != std::errc() || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return nTime;
}

// The views point into the line's own text. An empty line still gives one empty field, so
// ParseRecord may call front and back on the result without a test.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// One line read back: a rename, a batch undone, or nothing that can be trusted.
struct JOURNALRECORD {
    char chKind = 0;
    JOURNALENTRY entry{};
};

std::optional<JOURNALRECORD> ParseRecord(std::string_view line)
{
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.back() != szEndMark || fields.front().size() != 1)
        return std::nullopt;
    JOURNALRECORD record;
    record.chKind = fields.front()[0];
    const std::size_t nFields = record.chKind == chRename                               ? nRenameFields
                                : record.chKind == chUndone || record.chKind == chBegin ? nMarkFields
                                                                                        : 0;
    if (fields.size() != nFields)
        return std::nullopt;
    const auto batch = Unescape(fields[1]);
    const auto time = ParseTime(fields[2]);
    if (!batch || !time)
        return std::nullopt;
    record.entry.strBatch = *batch;
    record.entry.nTime = *time;
    if (record.chKind != chRename)
        return record;
    const auto folder = Unescape(fields[3]);
    const auto folderId = ParseId(fields[4]);
    const auto fileId = ParseId(fields[5]);
    const auto oldName = Unescape(fields[6]);
    const auto newName = Unescape(fields[7]);
    if (!folder || !folderId || !fileId || !oldName || !newName)
        return std::nullopt;
    record.entry.strFolder = *folder;
    record.entry.folderId = *folderId;
    record.entry.fileId = *fileId;
    record.entry.strOldName = *oldName;
    record.entry.strNewName = *newName;
    return record;
}

// The lines of a journal file from the last to the first, read backwards a block at a time, so
// that finding the newest batch reads only as far back as it lies.
class CBackwardLines {
public:
    explicit CBackwardLines(const tarnwick::PrivateFile& file)
        : m_file(file)
        , m_nOffset(file.Size())
    {
        m_bFailed = m_nOffset < 0;
    }

    // The next line back, without its line end; FALSE at the start of the file or on a
    // failure to read (IsFailed).
    BOOL Next(std::string& strLine)
    {
        for (;;) {
            if (m_bFailed)
                return FALSE;
            const std::size_t nEnd = m_strPending.rfind('\n');
            if (nEnd != std::string::npos && m_bSkipping) {
                m_strPending.resize(nEnd);
                m_bSkipping = FALSE;
                continue;
            }
            if (nEnd != std::string::npos) {
                strLine.assign(m_strPending, nEnd + 1);
                m_strPending.resize(nEnd);
                return TRUE;
            }
            // No record is this long (a folder's path and two names, each byte escaped at
            // most): what is, is no record, and is passed over without being held.
            if (m_strPending.size() > nLongestRecord) {
                m_strPending.clear();
                m_bSkipping = TRUE;
            }
            if (m_nOffset == 0) {
                if (m_bDone || m_bSkipping)
                    return FALSE;
                m_bDone = TRUE;
                strLine = std::move(m_strPending);
                m_strPending.clear();
                return TRUE;
            }
            ReadBlock();
        }
    }

    BOOL IsFailed() const { return m_bFailed; }

private:
    void ReadBlock()
    {
        constexpr LONGLONG nBlock = 64 * 1024;
        const LONGLONG nStart = std::max<LONGLONG>(0, m_nOffset - nBlock);
        std::string strBlock(std::size_t(m_nOffset - nStart), '\0');
        for (std::size_t nDone = 0; nDone < strBlock.size();) {
            const long long nRead = m_file.ReadAt(std::uint64_t(nStart) + nDone, strBlock.data() + nDone,
                                                  strBlock.size() - nDone);
            if (nRead <= 0) {
                // A journal cut shorter while it is read is not read on from a guess.
                if (nRead == 0)
                    SetLastError(ERROR_GEN_FAILURE);
                m_bFailed = TRUE;
                return;
            }
            nDone += std::size_t(nRead);
        }
        m_strPending.insert(0, strBlock);
        m_nOffset = nStart;
    }

    const tarnwick::PrivateFile& m_file;
    LONGLONG m_nOffset; // where the bytes not read yet end
    std::string m_strPending; // read, and not yet given as lines
    BOOL m_bDone = FALSE;
    BOOL m_bSkipping = FALSE; // within a line too long to be a record
    BOOL m_bFailed = FALSE;
};

} // namespace

CString GetJournalPath()
{
    std::string folder;
    const char* pszState = std::getenv("XDG_STATE_HOME");
    if (pszState != nullptr && pszState[0] == '/') {
        folder = pszState;
    } else {
        const char* pszHome = std::getenv("HOME");
        folder = std::string(pszHome != nullptr ? pszHome : "") + "/.local/state";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return CString(std::string_view(folder + "/tarnwick/renames.journal"));
}

CRenameJournal::CRenameJournal(CString strPath)
    : m_strPath(std::move(strPath))
{
}

const CString& CRenameJournal::GetPath() const
{
    return m_strPath;
}

CString CRenameJournal::NewBatch()
{
    // The clock to the microsecond and the process tell runs and instances apart; the count,
    // batches of one run.
    static std::atomic<unsigned> s_nCount{0};
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    CString strBatch;
    // At 5000042 microseconds, the first batch of process 77 is "5.000042-77-1".
    strBatch.Format("%lld.%06lld-%lu-%u", static_cast<long long>(micros / 1000000),
                    static_cast<long long>(micros % 1000000), static_cast<unsigned long>(GetCurrentProcessId()),
                    ++s_nCount);
    return strBatch;
}

namespace {

std::string MarkRecord(char chKind, const CString& strBatch)
{
    return std::string(1, chKind) + "\t" + Escape(View(strBatch)) + "\t"
         + std::to_string(static_cast<long long>(std::time(nullptr))) + "\t" + szEndMark;
}

std::string RenameRecord(const JOURNALENTRY& entry)
{
    return std::string(1, chRename) + "\t" + Escape(View(entry.strBatch)) + "\t" + std::to_string(entry.nTime) + "\t"
         + Escape(View(entry.strFolder)) + "\t" + FormatId(entry.folderId) + "\t" + FormatId(entry.fileId) + "\t"
         + Escape(View(entry.strOldName)) + "\t" + Escape(View(entry.strNewName)) + "\t" + szEndMark;
}

} // namespace

BOOL CRenameJournal::Append(const JOURNALENTRY& entry)
{
    return AppendRename(entry, TRUE);
}

BOOL CRenameJournal::AppendMany(const JOURNALENTRY& entry)
{
    constexpr ULONGLONG nCommitInterval = 1000;
    const auto nNow = ULONGLONG(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
    const BOOL bCommit = nNow - m_nLastCommit >= nCommitInterval;
    if (!AppendRename(entry, bCommit))
        return FALSE;
    if (bCommit)
        m_nLastCommit = nNow;
    return TRUE;
}

BOOL CRenameJournal::Commit()
{
    if (!m_file.IsOpen() && !OpenForAppend(FALSE))
        return FALSE;
    return m_file.Sync() ? TRUE : FALSE;
}

BOOL CRenameJournal::MarkUndone(const CString& strBatch)
{
    m_setUndone.insert(std::string(View(strBatch)));
    // Opened anew if it was set aside since, so that the mark never lands in an older file than
    // the batch it marks.
    return AppendRecords(MarkRecord(chUndone, strBatch), TRUE, TRUE);
}

BOOL CRenameJournal::AppendRename(const JOURNALENTRY& entry, BOOL bCommit)
{
    const BOOL bBatchStart = entry.strBatch != m_strLastBatch;
    std::string strRecords = RenameRecord(entry);
    if (bBatchStart)
        strRecords = MarkRecord(chBegin, entry.strBatch) + "\n" + strRecords;
    if (!AppendRecords(std::move(strRecords), bBatchStart, bCommit))
        return FALSE;
    m_strLastBatch = entry.strBatch;
    return TRUE;
}

BOOL CRenameJournal::OpenForAppend(BOOL bBatchStart)
{
    if (m_file.IsOpen() && !m_file.IsStillNamed())
        m_file.Close();
    // Set aside only between batches, so that a batch is never split between the two files.
    if (m_file.IsOpen() && bBatchStart && m_file.SetAside(".1", g_nJournalSetAsideSize))
        m_file.Close();
    const BOOL bOpened = !m_file.IsOpen();
    if (bOpened && !m_file.OpenForAppend(std::string(View(m_strPath))))
        return FALSE;
    // Another instance's crash may have torn the last line since. A rename's record after it
    // makes a line of too many fields, never read; a short record (a batch's beginning, a
    // batch undone) could complete a torn rename's line, so before one the end is looked at.
    if (!bOpened && !bBatchStart)
        return TRUE;
    const LONGLONG nSize = m_file.Size();
    char chLast = '\n';
    if (nSize < 0 || (nSize > 0 && m_file.ReadAt(std::uint64_t(nSize - 1), &chLast, 1) != 1)) {
        const DWORD dwError = GetLastError();
        m_file.Close();
        SetLastError(dwError);
        return FALSE;
    }
    m_bEndTornLine = chLast != '\n';
    return TRUE;
}

BOOL CRenameJournal::AppendRecords(std::string strRecords, BOOL bBatchStart, BOOL bCommit)
{
    if ((bBatchStart || !m_file.IsOpen()) && !OpenForAppend(bBatchStart))
        return FALSE;
    // A line torn by a crash must not run into these records, so it is ended first, in the
    // same write. One write of the whole text keeps it whole when another instance appends at
    // the same time, and lets a crash tear at most its last line.
    if (m_bEndTornLine)
        strRecords.insert(0, 1, '\n');
    strRecords += '\n';
    if (!m_file.Append(strRecords) || (bCommit && !m_file.Sync())) {
        // Opened anew next time, to learn how the file ends now.
        const DWORD dwError = GetLastError();
        m_file.Close();
        SetLastError(dwError);
        return FALSE;
    }
    m_bEndTornLine = FALSE;
    return TRUE;
}

BOOL CRenameJournal::GetLastBatch(std::vector<JOURNALENTRY>& batch) const
{
    batch.clear();
    std::set<std::string> undone = m_setUndone;
    // The current file first, then the one set aside; a mark of a batch undone is never in an
    // older file than the batch.
    for (const char* pszSuffix : {"", ".1"}) {
        tarnwick::PrivateFile file;
        if (!file.OpenForReading(std::string(View(m_strPath)) + pszSuffix)) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND)
                continue;
            return FALSE;
        }
        CBackwardLines lines(file);
        std::optional<std::string> chosen;
        for (std::string strLine; lines.Next(strLine);) {
            auto record = ParseRecord(strLine);
            if (!record)
                continue;
            const std::string strBatch(View(record->entry.strBatch));
            if (chosen) {
                if (strBatch != *chosen)
                    continue;
                if (record->chKind == chBegin)
                    break;
                if (record->chKind == chRename)
                    batch.push_back(std::move(record->entry));
            } else if (record->chKind == chUndone) {
                undone.insert(strBatch);
            } else if (record->chKind == chRename && undone.count(strBatch) == 0) {
                chosen = strBatch;
                batch.push_back(std::move(record->entry));
            }
        }
        if (lines.IsFailed()) {
            batch.clear();
            return FALSE;
        }
        if (chosen) {
            std::reverse(batch.begin(), batch.end());
            return TRUE;
        }
    }
    return TRUE;
}
