/*
 * Checks that a combo box in the model and Qt's combo box that shows it stay in step in both
 * directions. The fixture opens the dialog and fills its list, and each test then acts on one
 * side, through window messages or through clicks and keys sent to Qt's widgets, and reads the
 * result on the other. Pump runs between the two so that pending work is done before the result is
 * read. The notifications come from the shared Received() list, which tests clear before a step
 * whose codes they compare.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/qt/controls_p.h"
#include "platform/user/controls.h"
#include "tests/platform/qt/combo_dialog.h"

#include <QAbstractItemView>
#include <QAccessible>

#include <algorithm>

using tarnwick::qt::ComboPeer;
using tarnwick::qt::ComboWidget;
using tarnwick::test::kComboId;
using tarnwick::test::kComboLabelId;
using tarnwick::test::QtTest;

namespace {

// Starts each test with the filled dialog open, its first string selected and no messages
// recorded.
class ComboTest : public QtTest {
protected:
    ComboTest()
    {
        Open(tarnwick::test::ComboDialogTemplate());
        tarnwick::test::FillCombo(Combo());
        Pump();
        // Opening and filling may leave messages in the list, and the tests compare whole
        // sequences of codes, so they start from an empty one.
        Received().clear();
    }

    HWND Combo() const { return Item(kComboId); }
    // Looks the peer up on each call from the model's window, so it needs the dialog to be open.
    ComboWidget& Widget() { return PeerAs<ComboPeer>(Combo()).Combo(); }

    static QStringList Strings(const ComboWidget& combo)
    {
        QStringList strings;
        for (int i = 0; i < combo.count(); ++i)
            strings.push_back(combo.itemText(i));
        return strings;
    }

    // The combo's notifications the dialog has had, in order.
    static std::vector<WORD> ComboCodes()
    {
        // WM_COMMAND packs the control's id in the low word of wParam and the notification in the
        // high word. Filtering by id keeps the buttons' commands out of the sequence.
        std::vector<WORD> codes;
        for (const Seen& seen : Received())
            if (seen.message == WM_COMMAND && LOWORD(seen.wParam) == kComboId)
                codes.push_back(HIWORD(seen.wParam));
        return codes;
    }
};

} // namespace

TEST_F(ComboTest, QtsComboShowsTheModelsStringsAndSelection)
{
    ComboWidget& combo = Widget();
    EXPECT_EQ(Strings(combo), (QStringList{"Windows (NTFS)", "Linux (ext4)", "macOS (APFS)", "CD-ROM (ISO 9660)",
                                           "USB stick (exFAT)"}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), "Windows (NTFS)");

    // Deleting index 0 leaves Linux, macOS, CD-ROM and USB stick. Inserting at 1 puts FAT after
    // Linux, so index 2 is macOS again, and the count is back at five.
    SendMessageA(Combo(), CB_DELETESTRING, 0, 0);
    SendMessageA(Combo(), CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("FAT"));
    SendMessageA(Combo(), CB_SETCURSEL, 2, 0);
    Pump();
    EXPECT_EQ(Strings(combo), (QStringList{"Linux (ext4)", "FAT", "macOS (APFS)", "CD-ROM (ISO 9660)", "USB stick (exFAT)"}));
    EXPECT_EQ(combo.currentIndex(), 2);

    SendMessageA(Combo(), CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    EXPECT_TRUE(combo.ListShown()) << "the model's open list is Qt's open list";
    SendMessageA(Combo(), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    EXPECT_FALSE(combo.ListShown());

    SendMessageA(Combo(), CB_RESETCONTENT, 0, 0);
    Pump();
    EXPECT_EQ(combo.count(), 0);
    // An emptied list has no selection, which Qt writes as -1.
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ComboTest, AChoiceInQtsListReachesTheModelAsASelectionChange)
{
    ComboWidget& combo = Widget();
    Click(combo, QPoint(combo.width() / 2, combo.height() / 2));
    Pump();
    ASSERT_EQ(SendMessageA(Combo(), CB_GETDROPPEDSTATE, 0, 0), TRUE) << "a click on the field drops the model's list";
    ASSERT_TRUE(combo.ListShown());
    EXPECT_EQ(ComboCodes(), std::vector<WORD>{CBN_DROPDOWN}) << "the combo, first tab stop, had the focus";
    // The drop-down code has been checked; clearing it leaves just the codes of the choice for the
    // next comparison.
    Received().clear();

    QAbstractItemView& list = *combo.view();
    // Row 2 counts from zero and is "macOS (APFS)". An empty rectangle would mean that the row is
    // not laid out, and the click would then land nowhere useful.
    const QRect third = list.visualRect(combo.model()->index(2, 0));
    ASSERT_FALSE(third.isEmpty());
    Click(*list.viewport(), third.center());
    Pump();
    EXPECT_EQ(SendMessageA(Combo(), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(Combo(), CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_FALSE(combo.ListShown());
    EXPECT_EQ(ComboCodes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}))
        << "the list closing under the choice is no cancel";
    char text[64] = {};
    GetWindowTextA(Combo(), text, sizeof text);
    EXPECT_STREQ(text, "macOS (APFS)");
}

TEST_F(ComboTest, KeysReachTheModelFirstAndQtFollows)
{
    ComboWidget& combo = Widget();
    SetFocus(Combo());
    Pump();
    Received().clear();
    // Down goes from index 0 to 1, then "c" goes on to "CD-ROM (ISO 9660)" at 3. Each key changes
    // the selection once, hence two CBN_SELCHANGE codes.
    SendKey(combo, Qt::Key_Down);
    SendKey(combo, Qt::Key_C, Qt::NoModifier, "c");
    Pump();
    EXPECT_EQ(SendMessageA(Combo(), CB_GETCURSEL, 0, 0), 3) << "Down, then the first string starting with c";
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(ComboCodes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));

    // Alt+Down opens the list; Up moves the open list's highlight; ESC closes it and the dialog stays.
    SendKey(combo, Qt::Key_Down, Qt::AltModifier);
    Pump();
    ASSERT_TRUE(combo.ListShown());
    // While the list is open the keys are sent to its view and not to the field. Up goes from row
    // 3 to row 2, and the selection is still 2 after ESC.
    SendKey(*combo.view(), Qt::Key_Up);
    Pump();
    EXPECT_EQ(combo.view()->currentIndex().row(), 2);
    SendKey(*combo.view(), Qt::Key_Escape);
    Pump();
    EXPECT_FALSE(combo.ListShown());
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ(SendMessageA(Combo(), CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboTest, AReaderReadsAComboBoxNamedByItsLabel)
{
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&Widget());
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(&WidgetOf(Item(kComboLabelId)));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(field->role(), QAccessible::ComboBox);
    EXPECT_EQ(field->text(QAccessible::Value), "Windows (NTFS)");
    // As for Qt's own combo box beside its label: the label names it through the relation.
    const auto labels = field->relations(QAccessible::Label);
    // Each relation is a pair of an interface and its relation flags, so first is the label
    // itself.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first, label);
    EXPECT_EQ(label->text(QAccessible::Name), "Check for:") << "the mnemonic's & is not read";
    EXPECT_TRUE(field->state().focusable);
}
