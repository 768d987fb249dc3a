/*
 * Implements a single-line edit control on byte strings whose characters may take several bytes.
 * EditWindowProc receives the messages; the text lives in the Window record, while selection,
 * limit and undo state live in an EditData attached to it. Typing, pasting and deleting meet in
 * ReplaceSelection, which checks limit and width, records undo and notifies the parent, and caret
 * movement goes through MoveCaret to SetSelection. Undo, WM_SETTEXT and SetEditFromDisplay change
 * the text without those checks. Positions are byte offsets, and SetSelection moves them to
 * character starts.
 */
#include "platform/user/control_procs.h"

#include "platform/base/codepage.h"
#include "platform/gdi/font.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/keyboard.h"
#include "platform/user/queue.h"
#include "platform/user/window_record.h"

#include <algorithm>

namespace tarnwick::user {
namespace {

// A single-line edit's default limit, in bytes.
constexpr int kDefaultLimit = 30000;

// In a selection the anchor stays put while the caret moves, so either may be the larger; code
// that needs a range takes their minimum and maximum. Equal values mean that nothing is selected.
struct EditData : WindowData {
    EditSelection selection;
    int limit = kDefaultLimit;
    // One level of undo: the text and selection before the last change, which undoing swaps
    // with the present ones, so a second undo redoes.
    bool canUndo = false;
    std::string undoText;
    EditSelection undoSelection;
    bool typing = false; // the last change typed a character, and the next one may join it
    // The bytes typed so far of a character of several, which goes into the text only whole, so
    // that the limit never keeps half of one.
    std::string partialChar;
};

// Creates the data on first use. The cast is unchecked, so the window must be an edit; the
// functions reached from outside compare the class procedure before they call this.
EditData& DataOf(Window& window)
{
    if (window.control == nullptr)
        window.control = std::make_unique<EditData>();
    return static_cast<EditData&>(*window.control);
}

int TextLength(const Window& window)
{
    return int(window.text.size());
}

// The start of the character before / after a byte position.
int PreviousCharacter(const std::string& text, int position)
{
    // Scans from the start of the text, because a byte seen alone does not tell whether it begins
    // a character or ends one. With characters of 1, 2 and 1 bytes, position 3 gives 1 and
    // position 4 gives 3. The step of at least 1 keeps the loop moving.
    int index = 0;
    int previous = 0;
    while (index < position) {
        previous = index;
        index += std::max(1, CharLength(std::string_view(text).substr(std::size_t(index))));
    }
    return previous;
}

int NextCharacter(const std::string& text, int position)
{
    // `position` must already be a character start; from the middle of a character the length
    // would be read off the wrong byte.
    if (position >= int(text.size()))
        return int(text.size());
    return position + std::max(1, CharLength(std::string_view(text).substr(std::size_t(position))));
}

// A position that falls inside a character moves to that character's start.
int CharacterBoundary(const std::string& text, int position)
{
    // Out-of-range input is clamped first. With characters of 1, 2 and 1 bytes, position 2 lies
    // inside the second and becomes 1, while 3 is a start and stays.
    position = std::clamp(position, 0, int(text.size()));
    int index = 0;
    while (index < position) {
        const int next = NextCharacter(text, index);
        if (next > position)
            return index;
        index = next;
    }
    return index;
}

void SetSelection(HWND handle, Window& window, int anchor, int caret)
{
    EditData& data = DataOf(window);
    // Done before the comparison below, so that even a move that changes nothing ends the typing
    // run and drops a half-typed character.
    data.typing = false;
    data.partialChar.clear();
    const EditSelection selection{CharacterBoundary(window.text, anchor), CharacterBoundary(window.text, caret)};
    if (selection.anchor == data.selection.anchor && selection.caret == data.selection.caret)
        return;
    data.selection = selection;
    Notify(handle, display::WindowChange::Content);
}

bool FitsWidth(const Window& window, const std::string& text)
{
    // With ES_AUTOHSCROLL the text may outgrow the control. Without it the whole resulting text,
    // not just the inserted part, must fit the client width.
    if ((window.style & ES_AUTOHSCROLL) != 0)
        return true;
    RECT client{};
    GetClientRect(window.handle, &client);
    return gdi::MeasureText(window.font, text).cx <= client.right;
}

// Replaces the selection with `insert`. False when the limit or the width refuses it. A run of
// typed characters is undone as one change, as on Windows.
bool ReplaceSelection(HWND handle, Window& window, std::string_view insert, bool typed = false)
{
    EditData& data = DataOf(window);
    const int start = std::min(data.selection.anchor, data.selection.caret);
    const int end = std::max(data.selection.anchor, data.selection.caret);
    // The change is tried on a copy, so a refusal leaves text, selection and undo as they were.
    // The limit applies to the result in bytes: with 10 bytes, a limit of 10 and 3 selected,
    // inserting 3 passes and inserting 4 is refused.
    std::string text = window.text;
    text.replace(std::size_t(start), std::size_t(end - start), insert);
    if (int(text.size()) > data.limit) {
        NotifyParent(handle, EN_MAXTEXT);
        return false;
    }
    if (!FitsWidth(window, text)) {
        NotifyParent(handle, EN_MAXTEXT);
        return false;
    }
    // Typing "abc" saves the old text at 'a' only; 'b' and 'c' join that run, so one undo removes
    // all three. Typing over a selection starts a new step, since the replaced text must be
    // recoverable.
    if (!(typed && data.typing && start == end)) {
        data.canUndo = true;
        data.undoText = window.text;
        data.undoSelection = data.selection;
    }
    data.typing = typed;
    window.text = std::move(text);
    const int caret = start + int(insert.size());
    data.selection = {caret, caret};
    // Text, selection and undo are complete before the notifications, because the parent's handler
    // runs inside them and may read or change this control.
    Notify(handle, display::WindowChange::Text);
    NotifyParent(handle, EN_UPDATE);
    NotifyParent(handle, EN_CHANGE);
    return true;
}

void MoveCaret(HWND handle, Window& window, int caret, bool extend)
{
    const EditSelection selection = DataOf(window).selection;
    SetSelection(handle, window, extend ? selection.anchor : caret, caret);
}

// Only blanks and tabs separate words, so "foo,bar" counts as one. Callers keep `position` below
// the text length.
bool IsWordBreak(const std::string& text, int position)
{
    return text[std::size_t(position)] == ' ' || text[std::size_t(position)] == '\t';
}

// Ctrl+Right: past the rest of this word and the blanks after it, to the next word's start.
int NextWordStart(const std::string& text, int position)
{
    // In "ab  cd", position 0 runs to 2 over the word and on to 4 over the blanks; from 4 it
    // reaches the end at 6.
    const int length = int(text.size());
    while (position < length && !IsWordBreak(text, position))
        position = NextCharacter(text, position);
    while (position < length && IsWordBreak(text, position))
        position = NextCharacter(text, position);
    return position;
}

// Ctrl+Left: back over blanks, then to the start of the word before them.
int PreviousWordStart(const std::string& text, int position)
{
    // Tests the character before `position`, not the one at it. In "ab  cd", 6 goes to 4, and 4
    // goes over the blanks to 2 and then to 0.
    while (position > 0 && IsWordBreak(text, PreviousCharacter(text, position)))
        position = PreviousCharacter(text, position);
    while (position > 0 && !IsWordBreak(text, PreviousCharacter(text, position)))
        position = PreviousCharacter(text, position);
    return position;
}

// The word at a position, as a double click selects it: a run of word characters, or of blanks.
EditSelection WordAt(const std::string& text, int position)
{
    const int length = int(text.size());
    if (length == 0)
        return {0, 0};
    // A click behind the text counts as one on its last character: in "ab  cd", position 6 becomes
    // 5 and selects 4 to 6. The boundary call is needed because the last byte may be the tail of a
    // longer character.
    position = CharacterBoundary(text, std::min(position, length - 1));
    const bool blank = IsWordBreak(text, position);
    int start = position;
    while (start > 0 && IsWordBreak(text, PreviousCharacter(text, start)) == blank)
        start = PreviousCharacter(text, start);
    int end = position;
    while (end < length && IsWordBreak(text, end) == blank)
        end = NextCharacter(text, end);
    return {start, end};
}

std::string SelectedText(Window& window)
{
    const EditSelection selection = DataOf(window).selection;
    const int start = std::min(selection.anchor, selection.caret);
    const int end = std::max(selection.anchor, selection.caret);
    return window.text.substr(std::size_t(start), std::size_t(end - start));
}

void Copy(HWND handle, Window& window)
{
    const std::string text = SelectedText(window);
    if (!text.empty())
        CopyTextToClipboard(handle, text);
}

void Clear(HWND handle, Window& window)
{
    // The check for an empty selection keeps a clear with nothing selected from saving an undo
    // step and reporting a change.
    if ((window.style & ES_READONLY) == 0 && !SelectedText(window).empty())
        ReplaceSelection(handle, window, {});
}

void Paste(HWND handle, Window& window)
{
    if ((window.style & ES_READONLY) != 0)
        return;
    const std::optional<std::string> text = ClipboardTextFor(handle);
    if (!text)
        return;
    // A single-line edit takes the text up to its first line break.
    const std::string line = text->substr(0, text->find_first_of("\r\n"));
    // A paste is all or nothing: a line that breaks the limit or the width is refused whole, with
    // a beep.
    if (!ReplaceSelection(handle, window, line))
        MessageBeep(0);
}

void Undo(HWND handle, Window& window)
{
    EditData& data = DataOf(window);
    if (!data.canUndo || (window.style & ES_READONLY) != 0)
        return;
    // The selection is swapped together with the text because its offsets hold for that text
    // alone. canUndo stays set: after typing 'c' behind "ab", the first undo shows "ab" and the
    // second "abc" again.
    std::swap(window.text, data.undoText);
    std::swap(data.selection, data.undoSelection);
    data.typing = false;
    Notify(handle, display::WindowChange::Text);
    NotifyParent(handle, EN_UPDATE);
    NotifyParent(handle, EN_CHANGE);
}

// Ctrl with a letter: the editing commands every Windows edit answers.
void OnControlLetter(HWND handle, Window& window, UINT key)
{
    // The clipboard and undo commands are sent as messages rather than called directly, so a
    // procedure that subclasses the edit sees them too.
    switch (key) {
    case 'A':
        SetSelection(handle, window, 0, TextLength(window));
        break;
    case 'C':
        SendMessageA(handle, WM_COPY, 0, 0);
        break;
    case 'X':
        SendMessageA(handle, WM_CUT, 0, 0);
        break;
    case 'V':
        SendMessageA(handle, WM_PASTE, 0, 0);
        break;
    case 'Z':
        SendMessageA(handle, WM_UNDO, 0, 0);
        break;
    default:
        break;
    }
}

void OnKeyDown(HWND handle, Window& window, UINT key)
{
    const unsigned modifiers = HeldModifiers();
    const bool shift = (modifiers & input::kShift) != 0;
    const bool control = (modifiers & input::kControl) != 0;
    // A copy, so that `start`, `end` and the caret below keep their values from before the key
    // even after SetSelection changes the stored selection.
    const EditSelection selection = DataOf(window).selection;
    const int start = std::min(selection.anchor, selection.caret);
    const int end = std::max(selection.anchor, selection.caret);
    if (control && key >= 'A' && key <= 'Z') {
        OnControlLetter(handle, window, key);
        return;
    }
    switch (key) {
    case VK_LEFT:
        // Without Shift an existing selection collapses to its edge instead of stepping: with 2 to
        // 5 selected, Left goes to 2 and Right to 5. With Ctrl or Shift the move starts from the
        // caret.
        if (control)
            MoveCaret(handle, window, PreviousWordStart(window.text, selection.caret), shift);
        else
            MoveCaret(handle, window, !shift && start != end ? start : PreviousCharacter(window.text, selection.caret), shift);
        break;
    case VK_RIGHT:
        if (control)
            MoveCaret(handle, window, NextWordStart(window.text, selection.caret), shift);
        else
            MoveCaret(handle, window, !shift && start != end ? end : NextCharacter(window.text, selection.caret), shift);
        break;
    case VK_INSERT:
        if (control)
            SendMessageA(handle, WM_COPY, 0, 0);
        else if (shift)
            SendMessageA(handle, WM_PASTE, 0, 0);
        break;
    case VK_HOME:
        MoveCaret(handle, window, 0, shift);
        break;
    case VK_END:
        MoveCaret(handle, window, TextLength(window), shift);
        break;
    case VK_DELETE:
        if (shift) {
            SendMessageA(handle, WM_CUT, 0, 0);
            break;
        }
        if ((window.style & ES_READONLY) != 0)
            break;
        // With nothing selected, the next character is selected first and then removed as a
        // selection. The undo step saves that selection, so undoing brings the character back
        // selected.
        if (start == end)
            SetSelection(handle, window, start, NextCharacter(window.text, start));
        ReplaceSelection(handle, window, {});
        break;
    default:
        break;
    }
}

void TypeByte(HWND handle, Window& window, unsigned char ch)
{
    const EditSelection selection = DataOf(window).selection;
    if (ch == 0x08) {
        // Backspace works like Delete, but selects the character before the caret.
        if (selection.anchor == selection.caret)
            SetSelection(handle, window, PreviousCharacter(window.text, selection.caret), selection.caret);
        ReplaceSelection(handle, window, {});
        return;
    }
    // Control characters (RETURN, ESC, Ctrl+letters) type nothing in a single-line edit.
    if (ch < 0x20 || ch == 0x7F)
        return;
    const char text[1] = {char(ch)};
    if (!ReplaceSelection(handle, window, std::string_view(text, 1), true))
        MessageBeep(0);
}

// A character of several bytes arrives one WM_CHAR a byte, as on Windows; it is typed once whole.
// A byte that cannot go on with the bytes before it drops them and is typed by itself.
void OnChar(HWND handle, Window& window, unsigned char ch)
{
    if ((window.style & ES_READONLY) != 0)
        return;
    std::string& partial = DataOf(window).partialChar;
    // For a two-byte character, the first byte is cut short and kept in `partial`; the second
    // completes it, CharLength equals 2, and both go in with one call. The limit therefore judges
    // them together: 9 bytes with a limit of 10 refuse the character whole.
    if (!partial.empty()) {
        std::string joined = partial + char(ch);
        partial.clear();
        if (IsCutShortCharacter(joined)) {
            partial = std::move(joined);
            return;
        }
        if (CharLength(std::string_view(joined)) == int(joined.size())) {
            if (!ReplaceSelection(handle, window, joined, true))
                MessageBeep(0);
            return;
        }
    }
    // Reached with nothing pending, or after the pending bytes were dropped; `ch` is then judged
    // afresh and may itself begin a new character.
    if (IsCutShortCharacter(std::string_view(reinterpret_cast<const char*>(&ch), 1))) {
        partial.assign(1, char(ch));
        return;
    }
    TypeByte(handle, window, ch);
}

// The byte position nearest to an x coordinate in client pixels.
int PositionAt(const Window& window, int x)
{
    int position = 0;
    while (position < TextLength(window)) {
        const int next = NextCharacter(window.text, position);
        // The border between two positions is the middle of the character between them. With
        // characters 8 pixels wide, x = 3 is left of 4 and gives the first position; x = 5 passes
        // 4 but not 12 and gives the second.
        const LONG middle = (gdi::MeasureText(window.font, window.text.substr(0, std::size_t(position))).cx
                             + gdi::MeasureText(window.font, window.text.substr(0, std::size_t(next))).cx)
            / 2;
        if (x < middle)
            break;
        position = next;
    }
    return position;
}

LRESULT EditWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    EditData& data = DataOf(*window);
    switch (message) {
    case WM_GETDLGCODE:
        // For IsDialogMessageA these flags keep letters from acting as mnemonics, and they make
        // FocusDialogControl select the text. DLGC_WANTALLKEYS is not among them, so Tab, RETURN
        // and ESC stay with the dialog.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
        DefWindowProcA(handle, message, wParam, lParam);
        // Old offsets and undo text mean nothing in the new text, so they are dropped before the
        // parent hears of the change.
        data.selection = {0, 0};
        data.partialChar.clear();
        data.canUndo = false;
        data.typing = false;
        Notify(handle, display::WindowChange::Content);
        NotifyParent(handle, EN_UPDATE);
        NotifyParent(handle, EN_CHANGE);
        return TRUE;
    }
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        Notify(handle, display::WindowChange::Font);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case WM_CHAR:
        OnChar(handle, *window, static_cast<unsigned char>(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(handle, *window, UINT(wParam));
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        SetFocus(handle);
        // The cast to short keeps the sign of x: 0xFFFB is -5, left of the client area, and gives
        // position 0 instead of the end of the text.
        const int position = PositionAt(*window, short(LOWORD(WPARAM(lParam))));
        MoveCaret(handle, *window, position, (wParam & MK_SHIFT) != 0);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const EditSelection word = WordAt(window->text, PositionAt(*window, short(LOWORD(WPARAM(lParam)))));
        SetSelection(handle, *window, word.anchor, word.caret);
        return 0;
    }
    case WM_SETFOCUS:
        NotifyParent(handle, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(handle, EN_KILLFOCUS);
        return 0;
    case EM_GETSEL: {
        const int start = std::min(data.selection.anchor, data.selection.caret);
        const int end = std::max(data.selection.anchor, data.selection.caret);
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(start);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
        // The return value has 16 bits for each end, so a start of 70000 comes back as 4464; the
        // pointers carry the full values.
        return LRESULT(MAKELONG(WORD(start), WORD(end)));
    }
    case EM_SETSEL: {
        const int length = TextLength(*window);
        int start = int(std::intptr_t(wParam));
        int end = int(lParam);
        if (start == -1) {
            // -1 as the start removes the selection and keeps the caret.
            MoveCaret(handle, *window, data.selection.caret, false);
            return 0;
        }
        // A negative end means the end of the text, so 0 and -1 select everything. `start` may
        // exceed `end`; the caret then lies before the anchor.
        if (end < 0 || end > length)
            end = length;
        start = std::clamp(start, 0, length);
        SetSelection(handle, *window, start, end);
        return 0;
    }
    case WM_COPY:
        Copy(handle, *window);
        return 0;
    case WM_CUT:
        // The copy must come before Clear, which removes the selected text. A read-only edit does
        // neither.
        if ((window->style & ES_READONLY) == 0)
            Copy(handle, *window);
        Clear(handle, *window);
        return 0;
    case WM_CLEAR:
        Clear(handle, *window);
        return 0;
    case WM_PASTE:
        Paste(handle, *window);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo(handle, *window);
        return data.canUndo ? TRUE : FALSE;
    case EM_CANUNDO:
        return data.canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        data.canUndo = false;
        // Ending the run makes the next typed character save a new undo step. If it joined the old
        // run, canUndo would stay false.
        data.typing = false;
        return 0;
    case EM_REPLACESEL:
        ReplaceSelection(handle, *window, lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "");
        return 0;
    case EM_LIMITTEXT:
        // Zero lifts the limit to 0x7FFFFFFE. A limit below the present length does not cut the
        // text; it is tested at the next replacement.
        data.limit = wParam == 0 ? 0x7FFFFFFE : int(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return data.limit;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

WNDPROC EditProcedure()
{
    return EditWindowProc;
}

EditSelection GetEditSelection(HWND edit)
{
    Window* window = Find(edit);
    // The class's procedure is compared because DataOf would otherwise cast another control's data
    // to EditData. Windows that are not edits get a default selection.
    if (window == nullptr || window->windowClass->procedure != EditWindowProc)
        return {};
    return DataOf(*window).selection;
}

void SetEditFromDisplay(HWND edit, const char* text, EditSelection selection)
{
    Window* window = Find(edit);
    if (window == nullptr || window->windowClass->procedure != EditWindowProc)
        return;
    const std::string newText = text != nullptr ? text : "";
    // Equal text sends no notifications, so an update that moves just the selection does not look
    // like an edit to the parent.
    if (newText != window->text) {
        window->text = newText;
        NotifyParent(edit, EN_UPDATE);
        NotifyParent(edit, EN_CHANGE);
        // The parent's handlers may have destroyed the control or changed its text, so the window
        // is looked up again and the selection is fitted to the text as it is now.
        window = Find(edit);
        if (window == nullptr)
            return;
    }
    DataOf(*window).selection = {CharacterBoundary(window->text, selection.anchor),
                                 CharacterBoundary(window->text, selection.caret)};
}

void NotifyParent(HWND control, WORD code)
{
    // The message is sent, not posted: the parent's handler finishes before this returns, and it
    // may change or destroy the control. Callers must have their state in order first.
    HWND parent = GetAncestor(control, GA_PARENT);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(control)), code), reinterpret_cast<LPARAM>(control));
}

} // namespace tarnwick::user
