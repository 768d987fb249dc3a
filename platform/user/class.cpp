#include "platform/user/window_record.h"

#include "platform/base/textcopy.h"
#include "platform/kernel/lasterror.h"
#include "platform/user/control_procs.h"
#include "platform/user/listview.h"
#include "platform/user/treeview.h"
#include "platform/user/dialog.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;

namespace tarnwick::user {
namespace {

struct ClassTable {
    // Held by pointer so that a record keeps its address when the vector grows; windows and
    // callers of FindClass hold that address.
    std::vector<std::unique_ptr<WindowClass>> classes;
    // Counts up with each successful registration and is not reused: the first class gets 0xC000,
    // the next 0xC001.
    ATOM nextAtom = 0xC000;
};

ClassTable& Classes()
{
    static ClassTable table;
    return table;
}

} // namespace

WindowClass* FindClass(LPCSTR name)
{
    auto& classes = Classes().classes;
    // Must come before the atom test, which would take null for atom 0.
    if (name == nullptr)
        return nullptr;
    if (IS_INTRESOURCE(name)) {
        // A pointer value that fits in 16 bits is an atom, not the address of a name.
        const auto atom = ATOM(reinterpret_cast<std::uintptr_t>(name));
        for (auto& windowClass : classes)
            if (windowClass->atom == atom)
                return windowClass.get();
        return nullptr;
    }
    for (auto& windowClass : classes)
        if (strcasecmp(windowClass->name.c_str(), name) == 0)
            return windowClass.get();
    return nullptr;
}

void RegisterSystemClasses()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before any work, because RegisterControlClasses calls RegisterClassA, which calls back
    // into this function.
    registered = true;
    auto dialogClass = std::make_unique<WindowClass>();
    dialogClass->name = WC_DIALOG;
    dialogClass->atom = WC_DIALOG_ATOM;
    dialogClass->procedure = DefDlgProcA;
    Classes().classes.push_back(std::move(dialogClass));
    RegisterControlClasses();
}

void RegisterControlClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const struct {
        const char* name;
        WNDPROC procedure;
    } classes[] = {
        {"Static", StaticProcedure()},
        {"Edit", EditProcedure()},
        {"Button", ButtonProcedure()},
        {WC_COMBOBOXA, ComboBoxProcedure()},
        {WC_LISTVIEWA, ListViewProcedure()},
        {WC_TREEVIEWA, TreeViewProcedure()},
    };
    for (const auto& each : classes) {
        WNDCLASSA windowClass{};
        windowClass.lpszClassName = each.name;
        windowClass.lpfnWndProc = each.procedure;
        RegisterClassA(&windowClass);
    }
}

} // namespace tarnwick::user

using tarnwick::user::Find;
using tarnwick::user::Window;

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    using namespace tarnwick::user;
    // The built-in names must be taken before the duplicate check: registering "BUTTON" then fails
    // with 1410, as names compare without case.
    RegisterSystemClasses();
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(windowClass->lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto record = std::make_unique<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->atom = Classes().nextAtom++;
    record->procedure = windowClass->lpfnWndProc;
    record->style = windowClass->style;
    record->background = windowClass->hbrBackground;
    record->cursor = windowClass->hCursor;
    // Read before the move below, which leaves `record` null.
    const ATOM atom = record->atom;
    Classes().classes.push_back(std::move(record));
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    using namespace tarnwick::user;
    WindowClass* windowClass = FindClass(className);
    // Atoms below 0xC000 were not handed out by RegisterClassA, so such a class stays.
    if (windowClass == nullptr || windowClass->atom < 0xC000)
        return FALSE;
    for (HWND each : AllWindows())
        if (Find(each)->windowClass == windowClass)
            return FALSE;
    std::erase_if(Classes().classes, [&](const auto& entry) { return entry.get() == windowClass; });
    return TRUE;
}

WORD GetClassWord(HWND handle, int index)
{
    Window* window = Find(handle);
    if (window == nullptr || index != GCW_ATOM)
        return 0;
    return window->windowClass->atom;
}

int GetClassNameA(HWND handle, LPSTR className, int maxCount)
{
    // A maxCount of zero or less is turned away before the cast to size_t, where a negative count
    // would become huge.
    Window* window = Find(handle);
    if (window == nullptr || className == nullptr || maxCount <= 0)
        return 0;
    return int(tarnwick::CopyWholeChars(window->windowClass->name, className, std::size_t(maxCount)));
}
