// The model's clipboard offered to the desktop's through the Qt driver.

#include "platform/base/codepage.h"
#include "platform/user/clipboard.h"
#include "tests/platform/qt/qt_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <string>

using tarnwick::CodePage;
using tarnwick::ScopedCodePage;
using tarnwick::test::QtTest;

namespace {

void Copy(const std::string& text, const std::string& uris)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const HGLOBAL textBlock = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(textBlock), text.c_str(), text.size() + 1);
    GlobalUnlock(textBlock);
    SetClipboardData(CF_TEXT, textBlock);
    const HGLOBAL uriBlock = GlobalAlloc(GMEM_MOVEABLE, uris.size());
    std::memcpy(GlobalLock(uriBlock), uris.data(), uris.size());
    GlobalUnlock(uriBlock);
    SetClipboardData(RegisterClipboardFormatA("text/uri-list"), uriBlock);
    CloseClipboard();
}

QByteArray Bytes(const std::string& bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

// A name that is not valid UTF-8 reaches the desktop as its own bytes, never with U+FFFD in
// place of them, and the model reads back its exact copy while the desktop holds it.
TEST_F(QtTest, TheClipboardOffersTheTextAndTheUriListWithTheirExactBytes)
{
    const ScopedCodePage utf8(CodePage::Utf8);
    struct Case {
        const char* name;
        std::string text;
        std::string uris;
    };
    const Case cases[] = {
        {"valid UTF-8", "/tmp/caf\xc3\xa9 name", "file:///tmp/caf%C3%A9%20name\r\n"},
        {"not valid UTF-8", "/tmp/caf\xe9 name", "file:///tmp/caf%E9%20name\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Copy(c.text, c.uris);
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(offered, nullptr);
        EXPECT_EQ(offered->data("text/uri-list"), Bytes(c.uris));
        EXPECT_EQ(offered->data("text/plain"), Bytes(c.text));
        EXPECT_EQ(tarnwick::user::ClipboardTextFor(nullptr).value_or("<none>"), c.text);
        EXPECT_EQ(tarnwick::user::ClipboardDataFor(nullptr, "text/uri-list").value_or("<none>"), c.uris);
    }

    // Another program's text replaces the model's, and the list that went with the old one.
    auto* other = new QMimeData;
    other->setText(QStringLiteral("from elsewhere \u00e9"));
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_EQ(tarnwick::user::ClipboardTextFor(nullptr).value_or("<none>"), "from elsewhere \xc3\xa9");
    EXPECT_EQ(tarnwick::user::ClipboardDataFor(nullptr, "text/uri-list").value_or("<none>"), "<none>");
}
