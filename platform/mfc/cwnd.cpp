/*
 * Ties CWnd objects to window handles, one object to one window, and carries messages between
 * them. WindowProcedure finds the object by its handle and calls WindowProc, which asks OnWndMsg
 * for a handler; commands and notifications branch off to OnCommand and OnNotify. What nobody
 * handles falls to DefWindowProc and so to the procedure the window had before. The handle map is
 * shared by all objects and has no lock. The tie ends in Detach, reached from the destructor or at
 * the window's last message.
 */
#include "platform/mfc/cwnd.h"

#include "platform/mfc/cwinapp.h"
#include "platform/mfc/ddx.h"
#include "platform/user/dialog.h"

#include <unordered_map>

namespace {

// The objects of windows the framework made or took over. The one found last is kept at hand:
// every message a window gets looks its object up, thousands of times running while a list fills.
struct PermanentMap {
    // The map does not own the objects. Attach adds an entry and Detach removes it.
    std::unordered_map<HWND, CWnd*> objects;
    // While not null, this is a key of `objects` and `last` is its value. Whoever erases that
    // entry must clear this too, or lookups would return an object that may be gone.
    HWND lastWindow = nullptr;
    CWnd* last = nullptr;
};

PermanentMap& Permanent()
{
    // Built at the first call, so it is ready even for objects used during static initialization.
    static PermanentMap map;
    return map;
}

std::unordered_map<HWND, CWnd*>& HandleMap()
{
    return Permanent().objects;
}

} // namespace

CWnd::~CWnd()
{
    // The handle may belong to a window already destroyed, hence the IsWindow test. The window
    // itself lives on with its former procedure.
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        // The window must not call into an object that is gone.
        if (m_pfnSuper != nullptr)
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    PermanentMap& map = Permanent();
    if (window != nullptr && window == map.lastWindow)
        return map.last;
    // A miss is not remembered, so a window attached later is found at once.
    const auto found = map.objects.find(window);
    if (found == map.objects.end())
        return nullptr;
    map.lastWindow = window;
    map.last = found->second;
    return map.last;
}

BOOL CWnd::Attach(HWND window)
{
    // Refuses an object that already has a window and a window that already has an object, which
    // keeps the map one to one. Attaching alone does not route messages; SubclassWindow does that.
    if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr)
        return FALSE;
    m_hWnd = window;
    HandleMap()[window] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    const HWND window = m_hWnd;
    if (window != nullptr) {
        const auto found = HandleMap().find(window);
        // The entry is erased only if it is this object's own.
        if (found != HandleMap().end() && found->second == this) {
            HandleMap().erase(found);
            if (Permanent().lastWindow == window)
                Permanent().lastWindow = nullptr;
        }
    }
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (!IsWindow(window) || !Attach(window))
        return FALSE;
    // Runs with m_hWnd set but before messages are routed here, so an override can prepare the
    // object first. Attach has to precede the procedure change, because WindowProcedure finds its
    // object through the map.
    PreSubclassWindow();
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WindowProcedure)));
    // Were WindowProcedure stored as its own predecessor, DefWindowProc would call back into it
    // without end. With m_pfnSuper left null, unhandled messages go to DefWindowProcA.
    if (previous != &CWnd::WindowProcedure)
        m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (parent == nullptr)
        return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, int(id));
    return control != nullptr ? SubclassWindow(control) : FALSE;
}

LRESULT CWnd::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = FromHandlePermanent(window);
    if (object == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);

    // Handlers may run nested messages; each keeps its own for Default().
    const MSG saved = object->currentMessage_;
    object->currentMessage_ = MSG{window, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    // A handler may have deleted the object, whose destructor removes it from the map. The test
    // compares the pointer without following it, so a deleted object is not touched.
    if (FromHandlePermanent(window) == object)
        object->currentMessage_ = saved;

    // WM_NCDESTROY is the last message a window gets. m_pfnSuper is cleared so that the object can
    // take another window without inheriting this one's procedure. PostNcDestroy comes last
    // because an override may delete the object; after it only the local result is used.
    if (message == WM_NCDESTROY && FromHandlePermanent(window) == object) {
        object->Detach();
        object->m_pfnSuper = nullptr;
        object->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The BOOL says whether the message was handled, apart from the handler's own result: a
    // handler that returns 0 still keeps the message from the default processing.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY)
        return OnNotify(wParam, lParam, result);

    // GetMessageMap is virtual, so the search starts at the map of the object's actual class.
    const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (entry == nullptr)
        return FALSE;
    *result = entry->call(*this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // The low word is the command, the high word the notification code: 0x030003E8 gives id 1000
    // and code 0x0300.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (OnCmdMsg(id, code))
        return TRUE;
    // A command no window handles goes on to the application object.
    if ((GetStyle() & WS_CHILD) == 0 && AfxGetApp() != nullptr)
        return AfxGetApp()->OnCmdMsg(id, code);
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr)
        return FALSE;
    // Entries are matched by both the notification code and the sender's id. The handler gets
    // lParam unchanged, since the header may be the start of a larger structure.
    const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), WM_NOTIFY, header->code, UINT(header->idFrom));
    if (entry == nullptr)
        return FALSE;
    *result = entry->call(*this, 0, lParam);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Passes on the parameters as they arrived, even if the handler changed its copies. It is
    // meant for use inside a handler, while currentMessage_ describes that handler's message.
    return DefWindowProc(currentMessage_.message, currentMessage_.wParam, currentMessage_.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

const MessageMap* CWnd::GetThisMessageMap()
{
    static const MessageMap map{CCmdTarget::GetThisMessageMap(), {
        MapMessage(WM_HELP, &CWnd::OnHelpMessage),
    }};
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

LRESULT CWnd::OnHelpMessage(WPARAM, LPARAM)
{
    // The help key asks the top-level window for help, as the help command.
    HWND root = GetAncestor(m_hWnd, GA_ROOT);
    // The high word is zero, so OnCommand sees id 0xE146 with code 0. If the top-level window has
    // no handler for it, the application object is asked.
    SendMessageA(root, WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    // A failure does not stop DoDataExchange; the DDX functions each test Failed() and return.
    // Fields stored before the failing one keep their new values.
    DoDataExchange(&exchange);
    return exchange.Failed() ? FALSE : TRUE;
}

void CWnd::SetWindowText(LPCTSTR text)
{
    SetWindowTextA(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const
{
    const int length = GetWindowTextLengthA(m_hWnd);
    // The size passed includes the terminator, for which GetBuffer leaves room. Releasing with -1
    // measures what was really copied, which may be shorter than the length announced.
    GetWindowTextA(m_hWnd, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer(-1);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

DWORD CWnd::GetStyle() const
{
    return DWORD(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::SetRedraw(BOOL redraw)
{
    SendMessageA(m_hWnd, WM_SETREDRAW, WPARAM(redraw), 0);
}

void CWnd::CenterWindow()
{
    RECT frame{};
    ::GetWindowRect(m_hWnd, &frame);
    const RECT centred = tarnwick::user::CenteredOnWorkArea(frame);
    // Only the position is applied: SWP_NOSIZE makes the two zeros for the size meaningless.
    SetWindowPos(m_hWnd, nullptr, centred.left, centred.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::DestroyWindow()
{
    // For a subclassed window the object is detached during this call, through WM_NCDESTROY, and
    // PostNcDestroy may even delete it, so nothing here may use the object afterwards.
    return m_hWnd != nullptr ? ::DestroyWindow(m_hWnd) : FALSE;
}
