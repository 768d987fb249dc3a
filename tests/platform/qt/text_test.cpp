#include "platform/qt/text_p.h"

#include <gtest/gtest.h>

namespace {

using tarnwick::qt::WithoutMnemonic;

TEST(TextTest, WithoutMnemonicDropsEachMarkAndKeepsTheCharacterAfterIt)
{
    struct Case {
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"", ""},
        {"Folder:", "Folder:"},
        {"&Folder:", "Folder:"},
        {"Save && close", "Save & close"}, // a doubled mark is a plain "&"
        {"&&&Go", "&Go"},                  // a plain "&", then a mnemonic
        {"Sizes&", "Sizes&"},              // nothing follows the last mark: it stays
        {"a&&b&c", "a&bc"},
        {"\xC3\xA9&t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WithoutMnemonic(QString::fromUtf8(c.text)).toStdString(), c.plain);
    }
}

} // namespace
