#pragma once

// Text between the model, which keeps bytes in the active code page, and Qt's UTF-16 strings;
// and a text as it reads without its mnemonic marks.

#include <QString>

#include <string>
#include <string_view>

namespace tarnwick::qt {

QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

// Positions in one text as the other side counts them: the characters (UTF-16 units) that the
// first `bytes` bytes make, and the bytes that the first `units` units make.
int UnitsBefore(std::string_view text, int bytes);
int BytesBefore(const QString& text, int units);

// A text as it reads with its mnemonic marks gone: each "&" makes the character after it plain,
// so "&&" is a plain "&". A lone "&" at the end stays.
QString WithoutMnemonic(const QString& text);

} // namespace tarnwick::qt
