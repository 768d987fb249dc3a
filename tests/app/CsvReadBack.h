#pragma once

// A CSV file that Tarnwick wrote, read back as a person's script would: through Python's csv
// module (read_list_csv.py), each record's fields as the hexadecimal of their exact bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarnwick::test {

inline std::string Hex(const std::string& bytes)
{
    std::string hex;
    char digits[3];
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

// The records of a CSV file as Python's csv module reads them, each field's bytes in hex.
inline std::vector<std::string> ReadBackWithPython(const std::string& path)
{
    const std::string command = std::string("'") + TARNWICK_PYTHON + "' '" + TARNWICK_READ_LIST_CSV + "' '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "could not run " << command;
        return {};
    }
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::vector<std::string> records;
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        records.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return records;
}

inline std::string Record(std::initializer_list<std::string> fields)
{
    std::string record;
    for (const std::string& field : fields)
        record += (record.empty() ? "" : " ") + Hex(field);
    return record;
}

} // namespace tarnwick::test
