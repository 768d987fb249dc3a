/*
 * Turns file identities into text and back, and splits a CSV file into records of unquoted fields.
 * FormatPlanId and ParsePlanId are a pair: the wording and the nine-digit fraction that one writes
 * are what the other insists on. ReadCsvFile loads the whole file, picks the separator from the
 * first line and walks the bytes once, passing each finished field through Unguarded. It knows
 * nothing of the columns, so their meaning and number are left to the caller.
 */
#include "app/PlanCsv.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

// The order must match what the writer appends: the check's fields first, then the five from
// profile on. There is no line end here; the writer adds it.
const char g_szPlanHeader[] = "name,length,folder,path,new_name,kind,problem,unit,limit,detail,profile,name_limit,folder_id,file_id,note";

namespace {

constexpr std::uint64_t nNanoseconds = 1000000000u;

struct FileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// A field the export guarded against being taken for a formula lost one apostrophe then.
std::string Unguarded(std::string field)
{
    // Only an apostrophe run that leads up to a formula character loses one: '=a becomes =a and
    // ''=a becomes '=a, while 'abc stays whole.
    std::size_t nQuotes = 0;
    while (nQuotes < field.size() && field[nQuotes] == '\'')
        ++nQuotes;
    if (nQuotes > 0 && nQuotes < field.size() && std::strchr("=+-@\t\r", field[nQuotes]) != nullptr)
        field.erase(0, 1);
    return field;
}

bool ReadNumber(std::string_view& text, std::uint64_t& nValue)
{
    // Takes digits only, with no sign or leading space, and fails on a number over 64 bits. The
    // text moves on only after a success.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), nValue);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

bool ReadWord(std::string_view& text, std::string_view word)
{
    if (!text.starts_with(word))
        return false;
    text.remove_prefix(word.size());
    return true;
}

} // namespace

CString FormatPlanId(const FILE_ID_INFO& id)
{
    std::uint64_t nInode = 0;
    std::uint64_t nBirth = 0;
    // The identifier's first eight bytes are the inode, the next eight the birth time in
    // nanoseconds. A birth time of 0 stands for none and is left out of the text.
    std::memcpy(&nInode, id.FileId.Identifier, sizeof nInode);
    std::memcpy(&nBirth, id.FileId.Identifier + sizeof nInode, sizeof nBirth);
    char szId[96];
    if (nBirth == 0)
        std::snprintf(szId, sizeof szId, "dev %llu ino %llu", static_cast<unsigned long long>(id.VolumeSerialNumber),
                      static_cast<unsigned long long>(nInode));
    else
        std::snprintf(szId, sizeof szId, "dev %llu ino %llu born %llu.%09llu", static_cast<unsigned long long>(id.VolumeSerialNumber),
                      static_cast<unsigned long long>(nInode), static_cast<unsigned long long>(nBirth / nNanoseconds),
                      static_cast<unsigned long long>(nBirth % nNanoseconds));
    return szId;
}

BOOL ParsePlanId(std::string_view text, FILE_ID_INFO& id)
{
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;
    std::uint64_t nBirth = 0;
    if (!ReadWord(text, "dev ") || !ReadNumber(text, nDevice) || !ReadWord(text, " ino ") || !ReadNumber(text, nInode))
        return FALSE;
    if (ReadWord(text, " born ")) {
        std::uint64_t nSeconds = 0;
        std::uint64_t nFraction = 0;
        // Counted to the end of the text, before the seconds are consumed. Exactly nine digits are
        // required because the fraction is read as plain nanoseconds: "5.5" would otherwise mean 5
        // seconds and 5 nanoseconds.
        const std::size_t nDigits = text.find('.') == std::string_view::npos ? 0 : text.size() - text.find('.') - 1;
        if (!ReadNumber(text, nSeconds) || !ReadWord(text, ".") || nDigits != 9 || !ReadNumber(text, nFraction))
            return FALSE;
        nBirth = nSeconds * nNanoseconds + nFraction;
    }
    if (!text.empty())
        return FALSE;
    // Written only once the whole text is accepted, so a failed parse leaves the caller's id as it
    // was.
    id = FILE_ID_INFO{};
    id.VolumeSerialNumber = nDevice;
    std::memcpy(id.FileId.Identifier, &nInode, sizeof nInode);
    std::memcpy(id.FileId.Identifier + sizeof nInode, &nBirth, sizeof nBirth);
    return TRUE;
}

BOOL ReadCsvFile(LPCTSTR lpszPath, std::vector<std::vector<std::string>>& records, CString& strError)
{
    records.clear();
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(lpszPath, "rb"));
    if (file == nullptr) {
        strError = std::strerror(errno);
        return FALSE;
    }
    std::string text;
    char buffer[1 << 16];
    while (const std::size_t nRead = std::fread(buffer, 1, sizeof buffer, file.get()))
        text.append(buffer, nRead);
    // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) {
        strError = std::strerror(errno);
        return FALSE;
    }
    std::string_view rest(text);
    // Left in, the mark would become part of the first column's name.
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    // A spreadsheet set to a language that writes decimal commas saves with semicolons.
    const std::string_view firstLine = rest.substr(0, rest.find('\n'));
    // A comma in the first line wins: "name;length" is split at semicolons, "name,a;b" at commas.
    const char chSeparator = firstLine.find(',') == std::string_view::npos && firstLine.find(';') != std::string_view::npos ? ';' : ',';
    std::vector<std::string> record;
    std::string field;
    bool bQuoted = false;
    // Tells a blank line, which gives no record, from a line holding only "", which gives a record
    // of one empty field.
    bool bAny = false; // the record has begun
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char ch = rest[i];
        // Inside quotes, separators and line ends are plain text, and a doubled quote stands for
        // one.
        if (bQuoted) {
            if (ch != '"')
                field += ch;
            else if (i + 1 < rest.size() && rest[i + 1] == '"')
                field += '"', ++i;
            else
                bQuoted = false;
            continue;
        }
        if (ch == '"') {
            bQuoted = bAny = true;
        } else if (ch == chSeparator) {
            record.push_back(Unguarded(std::move(field)));
            // A moved-from string has no promised content, so it is cleared before the next field.
            field.clear();
            bAny = true;
        } else if (ch == '\n' || ch == '\r') {
            if (ch == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n')
                ++i;
            if (bAny || !field.empty()) {
                record.push_back(Unguarded(std::move(field)));
                records.push_back(std::move(record));
            }
            record.clear();
            field.clear();
            bAny = false;
        } else {
            field += ch;
        }
    }
    if (bQuoted) {
        strError = "a quoted field is never closed";
        return FALSE;
    }
    // The last line may lack its line end. A final "a," still gives two fields, the second empty.
    if (bAny || !field.empty()) {
        record.push_back(Unguarded(std::move(field)));
        records.push_back(std::move(record));
    }
    return TRUE;
}
