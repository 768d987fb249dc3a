// Copying rows' full paths: the text holds the exact bytes, and a "text/uri-list" beside it
// holds them percent-encoded, also for names that are not valid UTF-8.

#include "tests/app/TarnwickFixture.h"

#include "app/FileUri.h"
#include "platform/user/clipboard.h"

using tarnwick::input::kControl;
using tarnwick::test::TarnwickTest;

namespace {

class CopyPathsTest : public TarnwickTest {
protected:
    CopyPathsTest()
    {
        tree_.AddFile("latin-1 caf\xe9 long name.txt");
        tree_.AddFile("utf-8 caf\xc3\xa9 long name.txt");
        // Both names are 25 bytes or longer, so a limit of 12 lists them both.
        Search(tree_.path(), "12");
    }

    void ReadClipboard()
    {
        // The value "(none)" tells a format missing from the clipboard from one that holds empty
        // text.
        driver_.Then("read the clipboard", [this] {
            text_ = tarnwick::user::ClipboardTextFor(nullptr).value_or("(none)");
            uris_ = tarnwick::user::ClipboardDataFor(nullptr, "text/uri-list").value_or("(none)");
        });
    }

    std::string text_, uris_;
};

} // namespace

TEST_F(CopyPathsTest, CopyFullPathAndCtrlCGiveTheExactBytesAndAUriList)
{
    const std::string latin1 = Folder() + "latin-1 caf\xe9 long name.txt";
    const std::string utf8 = Folder() + "utf-8 caf\xc3\xa9 long name.txt";
    // The expected URIs below join Folder() unencoded, so the test stops here if the temporary
    // path holds a byte that needs encoding.
    ASSERT_EQ(std::string(FileUriOf(Folder().c_str())), "file://" + Folder()) << "a plain temporary folder";
    const std::string latin1Uri = "file://" + Folder() + "latin-1%20caf%E9%20long%20name.txt";
    const std::string utf8Uri = "file://" + Folder() + "utf-8%20caf%C3%A9%20long%20name.txt";

    // The first row's menu, then both rows with Ctrl+C.
    ClickRow(0);
    driver_.Key(VK_APPS).Type("c");
    ReadClipboard();
    std::string menuText, menuUris;
    // The second ReadClipboard overwrites text_ and uris_, so the first result is set aside
    // between the two.
    driver_.Then("keep it", [&] {
        menuText = text_;
        menuUris = uris_;
    });
    ClickRow(1, tarnwick::input::kShift);
    driver_.Key('C', kControl);
    ReadClipboard();
    Run();

    EXPECT_EQ(menuText, latin1);
    EXPECT_EQ(menuUris, latin1Uri + "\r\n");
    EXPECT_EQ(text_, latin1 + "\n" + utf8);
    // Each URI ends in a carriage return and line feed, the last one too, while the plain text
    // only has a line feed between the paths.
    EXPECT_EQ(uris_, latin1Uri + "\r\n" + utf8Uri + "\r\n");
}

TEST(FileUris, EveryByteButTheUnreservedAndTheSeparatorIsPercentEncoded)
{
    struct Case {
        const char* path;
        const char* uri;
    };
    // Text that already looks encoded is encoded again, so %25 becomes %2525. An accented e gives
    // %C3%A9 or %E9, depending on the bytes the path holds.
    const Case cases[] = {
        {"/", "file:///"},
        {"/plain/Name-1_2.txt~", "file:///plain/Name-1_2.txt~"},
        {"/a b/%25#?&+", "file:///a%20b/%2525%23%3F%26%2B"},
        {"/caf\xc3\xa9", "file:///caf%C3%A9"},
        {"/caf\xe9", "file:///caf%E9"},
        {"/back\\slash\nline", "file:///back%5Cslash%0Aline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(std::string(FileUriOf(c.path)), c.uri);
    }
}
