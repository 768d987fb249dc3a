/*
 * Turns renames into text lines appended to one file, and reads that file back to find the batch
 * to undo. Going out, RenameRecord escapes and joins the fields and AppendRecord writes the line;
 * coming back, GetLastBatch loads the whole file, ParseRecord checks and decodes each line, and
 * batches marked undone are passed over. The file is opened and closed within each call, so an
 * object keeps just the path and the time of AppendMany's last wait. A row of AppendMany calls has
 * to end with Commit.
 */
#include "search/RenameJournal.h"

#include "platform/crt/io.h"
#include "platform/kernel/files.h"
#include "platform/kernel/lasterror.h"
#include "platform/kernel/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr char g_chRename = 'R';
constexpr char g_chUndone = 'U';
constexpr const char* g_szEndMark = ".";
// Both counts take in the kind and the end mark, so a rename has seven fields of data and an
// undone mark two.
constexpr std::size_t g_nRenameFields = 9;
constexpr std::size_t g_nUndoneFields = 4;

const char g_szHexDigits[] = "0123456789ABCDEF";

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
            escaped += g_szHexDigits[byte >> 4];
            escaped += g_szHexDigits[byte & 0xF];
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
        hex += g_szHexDigits[pBytes[i] >> 4];
        hex += g_szHexDigits[pBytes[i] & 0xF];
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
    if (fields.back() != g_szEndMark || fields.front().size() != 1)
        return std::nullopt;
    JOURNALRECORD record;
    record.chKind = fields.front()[0];
    // An unknown kind expects 0 fields, which no split line has, so the count below refuses it.
    const std::size_t nFields = record.chKind == g_chRename ? g_nRenameFields
                                : record.chKind == g_chUndone ? g_nUndoneFields
                                                              : 0;
    // The end mark alone does not prove a line whole: one torn after the first byte of the new
    // name ".profile" also ends in a "." field, but has 8 fields, not 9.
    if (fields.size() != nFields)
        return std::nullopt;
    const auto batch = Unescape(fields[1]);
    const auto time = ParseTime(fields[2]);
    if (!batch || !time)
        return std::nullopt;
    record.entry.strBatch = *batch;
    record.entry.nTime = *time;
    if (record.chKind == g_chUndone)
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

// The result of fclose can be ignored, as records go through _write and leave nothing in the
// stream's buffer.
struct FileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

BOOL FailWithCrtError()
{
    SetLastError(tarnwick::ErrorFromErrno(errno));
    return FALSE;
}

// Creates the folder a file is to be in, and the folders above it, as needed.
BOOL CreateFolderOf(const CString& strFile)
{
    const std::string_view path = View(strFile);
    // Starts at 1 to pass over the root's slash: for "/a/b/x" it makes "/a", then "/a/b", and
    // leaves the file name "x" alone.
    for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        const std::string folder(path.substr(0, slash));
        if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return FALSE;
    }
    return TRUE;
}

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

// The order of the fields has to match the indexes in ParseRecord. Time and ids cannot hold a tab
// or a line end, so they go in unescaped.
std::string RenameRecord(const JOURNALENTRY& entry)
{
    return std::string(1, g_chRename) + "\t" + Escape(View(entry.strBatch)) + "\t" + std::to_string(entry.nTime) + "\t"
         + Escape(View(entry.strFolder)) + "\t" + FormatId(entry.folderId) + "\t" + FormatId(entry.fileId) + "\t"
         + Escape(View(entry.strOldName)) + "\t" + Escape(View(entry.strNewName)) + "\t" + g_szEndMark;
}

} // namespace

BOOL CRenameJournal::Append(const JOURNALENTRY& entry)
{
    return AppendRecord(CString(std::string_view(RenameRecord(entry))), TRUE);
}

BOOL CRenameJournal::AppendMany(const JOURNALENTRY& entry)
{
    constexpr ULONGLONG nCommitInterval = 1000;
    const auto nNow = ULONGLONG(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
    // With the last wait at 5000, a call at 5999 just writes and one at 6000 waits. The steady
    // clock never runs back, so the unsigned difference does not wrap.
    const BOOL bCommit = nNow - m_nLastCommit >= nCommitInterval;
    if (!AppendRecord(CString(std::string_view(RenameRecord(entry))), bCommit))
        return FALSE;
    // Set after success alone, so that when a wait fails the next call tries it again.
    if (bCommit)
        m_nLastCommit = nNow;
    return TRUE;
}

BOOL CRenameJournal::Commit()
{
    const FilePtr file(std::fopen(m_strPath, "rb"));
    if (!file)
        return FailWithCrtError();
    if (_commit(_fileno(file.get())) != 0)
        return FailWithCrtError();
    return TRUE;
}

// Adds a mark and leaves the rename lines in place. The batch is not looked up, so an id no rename
// carries is written too and changes nothing for GetLastBatch.
BOOL CRenameJournal::MarkUndone(const CString& strBatch)
{
    const std::string record = std::string(1, g_chUndone) + "\t" + Escape(View(strBatch)) + "\t"
                               + std::to_string(static_cast<long long>(std::time(nullptr))) + "\t" + g_szEndMark;
    return AppendRecord(CString(std::string_view(record)), TRUE);
}

BOOL CRenameJournal::AppendRecord(const CString& strRecord, BOOL bCommit)
{
    if (!CreateFolderOf(m_strPath))
        return FALSE;
    // Mode "ab+" creates a missing file, allows the read of its last byte, and puts what is
    // written at the end wherever that read left the position.
    FilePtr file(std::fopen(m_strPath, "ab+"));
    if (!file)
        return FailWithCrtError();
    // A line torn by a crash must not run into this record, so it is ended first, in the same
    // write. One write of the whole line past the stream's buffer keeps it whole when another
    // instance appends at the same time, and lets a crash tear at most this line.
    std::string line;
    if (std::fseek(file.get(), -1, SEEK_END) == 0 && std::fgetc(file.get()) != '\n')
        line += '\n';
    line += View(strRecord);
    line += '\n';
    const int nWritten = _write(_fileno(file.get()), line.data(), unsigned(line.size()));
    if (nWritten < 0)
        return FailWithCrtError();
    // A short write sets no errno, so a fixed error is given. The part written stays in the file;
    // without its end mark it is not read as a record.
    if (std::size_t(nWritten) != line.size()) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    // By now the line is in the file, so when the wait fails GetLastBatch can still find the
    // record although the caller gets FALSE.
    if (bCommit && _commit(_fileno(file.get())) != 0)
        return FailWithCrtError();
    return TRUE;
}

std::vector<JOURNALENTRY> CRenameJournal::GetLastBatch() const
{
    std::vector<JOURNALENTRY> entries;
    std::set<std::string> undone;
    const FilePtr file(std::fopen(m_strPath, "rb"));
    if (!file)
        return {};
    std::string text;
    char chunk[65536];
    for (std::size_t nRead; (nRead = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
        text.append(chunk, nRead);
    // A last line without its line end is read like any other: cut short, it lacks its end
    // mark; whole, the next record's write ends it.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const auto record = ParseRecord(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // Skipped, not a reason to stop: the records after a torn line still count.
        if (!record)
            continue;
        // Marks are gathered over the whole file before the search, so a mark counts wherever it
        // stands among its batch's lines.
        if (record->chKind == g_chUndone)
            undone.insert(std::string(record->entry.strBatch));
        else
            entries.push_back(record->entry);
    }
    // Searches from the end: with batches A then B, a mark for B gives A, and a mark for A as well
    // gives none.
    const auto newest = std::find_if(entries.rbegin(), entries.rend(), [&](const JOURNALENTRY& entry) {
        return undone.count(std::string(entry.strBatch)) == 0;
    });
    std::vector<JOURNALENTRY> batch;
    if (newest == entries.rend())
        return batch;
    const CString strBatch = newest->strBatch;
    // Goes through all entries, as instances writing at the same time can interleave their
    // batches: for A1 B1 A2 the newest is A2, and A1 is picked up past B1.
    for (const JOURNALENTRY& entry : entries)
        if (entry.strBatch == strBatch)
            batch.push_back(entry);
    return batch;
}
