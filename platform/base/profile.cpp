#include "platform/base/profile.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Section and key names compare without regard to case, as on Windows.
bool SameName(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(left[i])) != std::tolower(static_cast<unsigned char>(right[i])))
            return false;
    return true;
}

std::vector<std::string> ReadLines(LPCSTR fileName)
{
    std::vector<std::string> lines;
    std::ifstream in(fileName);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return Trim(line.substr(1, line.size() - 2));
}

bool IsKey(std::string_view line, std::string_view key)
{
    const auto equals = line.find('=');
    return equals != std::string_view::npos && SameName(Trim(line.substr(0, equals)), key);
}

} // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return UINT(defaultValue);
    bool inSection = false;
    for (const std::string& line : ReadLines(fileName)) {
        if (const auto name = SectionName(line)) {
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection || !IsKey(line, key))
            continue;
        const std::string_view value = Trim(std::string_view(line).substr(line.find('=') + 1));
        int number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        return error == std::errc() && end != value.data() ? UINT(number) : UINT(defaultValue);
    }
    return UINT(defaultValue);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return FALSE;
    std::vector<std::string> lines = ReadLines(fileName);
    const std::string entry = std::string(key) + "=" + (value != nullptr ? value : "");

    std::optional<std::size_t> sectionEnd; // the line after the section's last one
    bool written = false;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        if (const auto name = SectionName(lines[i])) {
            inSection = SameName(*name, section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (IsKey(lines[i], key)) {
            if (value != nullptr)
                lines[i] = entry;
            else
                lines.erase(lines.begin() + std::ptrdiff_t(i));
            written = true;
        } else if (!Trim(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!written && value != nullptr) {
        if (sectionEnd)
            lines.insert(lines.begin() + std::ptrdiff_t(*sectionEnd), entry);
        else {
            if (!lines.empty() && !Trim(lines.back()).empty())
                lines.emplace_back();
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }

    const std::string temporary = std::string(fileName) + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        out.flush();
        if (!out) {
            unlink(temporary.c_str());
            return FALSE;
        }
    }
    if (std::rename(temporary.c_str(), fileName) != 0) {
        unlink(temporary.c_str());
        return FALSE;
    }
    return TRUE;
}
