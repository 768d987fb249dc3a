/*
 * Converts text between bytes in the active code page and UTF-16, and translates positions by
 * converting the part before them and measuring the result. Each call asks for the active code
 * page anew, so a text and its positions belong together only while that page stays the same.
 */
#include "platform/qt/text_p.h"

#include "platform/base/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace tarnwick::qt {
namespace {

// The name Qt's converters know a double-byte code page by.
const char* ConverterName(CodePage page)
{
    return page == CodePage::ShiftJis ? "Shift_JIS" : "GBK";
}

} // namespace

QString ToQt(std::string_view text)
{
    const auto size = qsizetype(text.size());
    switch (ActiveCodePage()) {
    case CodePage::Utf8:
        return QString::fromUtf8(text.data(), size);
    case CodePage::SingleByte:
        return QString::fromLatin1(text.data(), size);
    case CodePage::ShiftJis:
    case CodePage::Gbk: {
        QStringDecoder decoder(ConverterName(ActiveCodePage()));
        // Qt may lack a converter for the page; Latin-1 then keeps one character for each byte.
        if (decoder.isValid())
            return decoder.decode(QByteArrayView(text.data(), size));
        return QString::fromLatin1(text.data(), size);
    }
    }
    return QString::fromLatin1(text.data(), size);
}

std::string FromQt(const QString& text)
{
    QByteArray bytes;
    switch (ActiveCodePage()) {
    case CodePage::Utf8:
        bytes = text.toUtf8();
        break;
    case CodePage::SingleByte:
        bytes = text.toLatin1();
        break;
    case CodePage::ShiftJis:
    case CodePage::Gbk: {
        QStringEncoder encoder(ConverterName(ActiveCodePage()));
        bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLatin1();
        break;
    }
    }
    // The explicit size keeps zero bytes inside the text.
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

int UnitsBefore(std::string_view text, int bytes)
{
    bytes = std::clamp(bytes, 0, int(text.size()));
    // In UTF-8, "é" takes two bytes, so the first 3 bytes of "éa" make 2 units; BytesBefore()
    // turns 2 units back into 3 bytes.
    return int(ToQt(text.substr(0, std::size_t(bytes))).size());
}

int BytesBefore(const QString& text, int units)
{
    units = std::clamp(units, 0, int(text.size()));
    return int(FromQt(text.left(units)).size());
}

QString WithoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the mark copies the next character unseen: "&A&&B&" gives "A&B&".
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

} // namespace tarnwick::qt
