#pragma once

// Runs Tarnwick's real main dialog headless on a temporary folder, driven by scripted input,
// and reads what a person would see: fields, title, rows, message boxes.

#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "platform/user/listview.h"
#include "resources/resource.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"
#include "tests/support/WindowTest.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace tarnwick::test {

struct Row {
    std::string name;
    std::string length;
    std::string folder;
    bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << "{" << row.name << ", " << row.length << ", " << row.folder << "}";
}

class TarnwickTest : public WindowTest {
protected:
    TarnwickTest()
    {
        resources::RegisterProgramResources();
        EXPECT_EQ(chdir(tree_.path().c_str()), 0);
    }

    // The folder of the tree with a separator at the end, as the "In Folder" column shows it.
    std::string Folder(const std::string& relative = {}) const
    {
        return relative.empty() ? tree_.path() + "/" : tree_.path() + "/" + relative + "/";
    }

    // Runs the dialog through the queued steps and closes it with ESC.
    INT_PTR Run()
    {
        driver_.Key(VK_ESCAPE);
        CTarnwickDlg dialog;
        return dialog.DoModal();
    }

    static HWND Dialog() { return GetActiveWindow(); }
    static HWND Item(int id) { return GetDlgItem(Dialog(), id); }

    static std::string Text(HWND window)
    {
        const int length = GetWindowTextLengthA(window);
        std::string text(std::size_t(length) + 1, '\0');
        GetWindowTextA(window, text.data(), length + 1);
        text.resize(std::size_t(length));
        return text;
    }

    static std::vector<Row> Rows()
    {
        const HWND list = Item(IDC_RESULTS);
        std::vector<Row> rows;
        for (int row = 0; row < user::GetListRowCount(list); ++row)
            rows.push_back({std::string(user::GetListCellText(list, row, 0)), std::string(user::GetListCellText(list, row, 1)),
                            std::string(user::GetListCellText(list, row, 2))});
        return rows;
    }

    // Queues typing a whole new text into a field, as a person selects it and types over it.
    void Enter(int id, const std::string& text)
    {
        driver_.Then("select the field", [id] {
            SetFocus(Item(id));
            SendMessageA(Item(id), EM_SETSEL, 0, -1);
        });
        if (text.empty())
            driver_.Key(VK_DELETE);
        else
            driver_.Type(text);
    }

    // Queues a search: the two fields typed over, then RETURN in the limit field, which presses
    // GO!, the default button.
    void Search(const std::string& folder, const std::string& limit)
    {
        Enter(IDC_FOLDER, folder);
        Enter(IDC_LIMIT, limit);
        driver_.Key(VK_RETURN);
    }

    // Queues a click on a row's name.
    void ClickRow(int row, unsigned modifiers = input::kNoModifiers)
    {
        driver_.Then("click row " + std::to_string(row), [row, modifiers] {
            const HWND list = Item(IDC_RESULTS);
            RECT label{LVIR_LABEL, 0, 0, 0};
            ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&label)));
            input::Click(list, {label.left + 2, (label.top + label.bottom) / 2}, modifiers);
        });
    }

    // Queues selecting every row, with the focus on the list.
    void SelectAllRows()
    {
        driver_.Then("select every row", [] {
            LVITEMA state{};
            state.stateMask = LVIS_SELECTED;
            state.state = LVIS_SELECTED;
            SendMessageA(Item(IDC_RESULTS), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
            SetFocus(Item(IDC_RESULTS));
        });
    }

    // Captures the rows while the dialog is open.
    void KeepRows(std::vector<Row>& rows)
    {
        driver_.Then("read the rows", [&rows] { rows = Rows(); });
    }

    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : driver_.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // The window's place is kept between runs: each test starts as a first run would.
    TempTree config_;
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", config_.path().c_str()};
    // Renames are journalled there, never in the home of whoever runs the tests.
    ScopedEnvironment stateHome_{"XDG_STATE_HOME", config_.path("state").c_str()};
    TempTree tree_;
    CTarnwickApp app_;
};

} // namespace tarnwick::test
