/*
 * Runs the modal save dialog and hands the chosen path back in the caller's structure.
 * GetSaveFileNameA checks that structure, fills a SaveRun on its own stack and starts the dialog,
 * whose procedure finds the run again through DWLP_USER. A press of Save goes through OnSave: the
 * typed text becomes a full path, the disk is looked at once, and each refusal leaves the dialog
 * open. Only Hand ends the dialog with IDOK. Failures are left in dialogError, which
 * CommDlgExtendedError reads.
 */
#include "platform/shell/commdlg.h"

#include "platform/kernel/detached.h"
#include "platform/kernel/find.h"
#include "platform/kernel/files.h"
#include "platform/kernel/fullpath.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/msgbox.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::shell {
namespace {

constexpr const char* kFace = "MS Shell Dlg";
constexpr WORD kPoints = 8;
constexpr int kNameLabelId = 1090;
constexpr int kFolderLabelId = 1093;

// Set to 0 at the start of each GetSaveFileNameA, so that after FALSE a 0 means a cancel. It is
// one value for the whole process, not one per thread.
DWORD dialogError = 0;

// The state of one run of the dialog, from GetSaveFileNameA's start to its return.
struct SaveRun {
    OPENFILENAMEA* info = nullptr;
    std::string folder; // where a relative name is saved, without a trailing '/' but for the root
    std::string caption;
    HWND dialog = nullptr;
};

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    // One byte more than the text, for the terminator GetWindowTextA writes; the resize below cuts
    // it off again.
    std::string text(std::size_t(length) + 1, '\0');
    GetWindowTextA(window, text.data(), length + 1);
    text.resize(std::size_t(length));
    return text;
}

// The full path a typed name stands for, with the default extension added to a name that has
// none; nothing for a name that is empty or passes the path bound.
std::optional<std::string> PathFor(const SaveRun& run, std::string name)
{
    if (name.empty())
        return std::nullopt;
    // The extension is judged by the last component alone: with "txt", "v1.2/report" becomes
    // "v1.2/report.txt", while "report." has its dot already and stays. A name ending in '/' gets
    // none.
    const std::size_t nameStart = name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1;
    if (run.info->lpstrDefExt != nullptr && *run.info->lpstrDefExt != '\0' && nameStart < name.size()
        && name.find('.', nameStart) == std::string::npos)
        name += std::string(".") + run.info->lpstrDefExt;
    // The root already ends in '/', so a second one is not added.
    const std::string joined = name.front() == '/' ? name : (run.folder == "/" ? "/" : run.folder + "/") + name;
    const std::optional<std::string> full = FullPath(joined);
    if (!full || full->size() > kMaxPathLength)
        return std::nullopt;
    return full;
}

bool IsFolder(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would take a missing
    // path for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// What the checks before saving need to know of the disk: the chosen path and its folder.
struct PathLooks {
    DWORD path = INVALID_FILE_ATTRIBUTES;
    DWORD folder = INVALID_FILE_ATTRIBUTES;
};

// Looks at both on a thread of its own: a folder on a file system that does not answer at once
// is not waited for, so that the dialog never stops answering. Nothing when it did not answer.
std::optional<PathLooks> LookAt(const std::string& path, const std::string& folder)
{
    constexpr std::chrono::milliseconds kAtOnce{50};
    // The thread may still be running when this function gives up, so it shares ownership of the
    // result and has its own copies of both paths. The result is read only once Wait says the call
    // has ended.
    auto looks = std::make_shared<PathLooks>();
    const DetachedCall call([looks, path, folder] {
        looks->path = GetFileAttributesA(path.c_str());
        looks->folder = GetFileAttributesA(folder.c_str());
    });
    if (!call.Wait(kAtOnce))
        return std::nullopt;
    return *looks;
}

// Back to the name, selected, so that typing starts a new one.
void BackToName(const SaveRun& run)
{
    const HWND name = GetDlgItem(run.dialog, kSaveNameId);
    SetFocus(name);
    SendMessageA(name, EM_SETSEL, 0, -1);
}

void Refuse(const SaveRun& run, const std::string& text)
{
    MessageBoxA(run.dialog, text.c_str(), run.caption.c_str(), MB_OK | MB_ICONWARNING);
    BackToName(run);
}

// Whether the person lets an existing file be replaced.
bool MayReplace(const SaveRun& run, const std::string& path, DWORD attributes)
{
    // Invalid attributes mean that nothing was found at the path, so there is nothing to ask
    // about.
    if ((run.info->Flags & OFN_OVERWRITEPROMPT) == 0 || attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    const std::string text = std::string(LastComponent(path)) + " already exists.\nDo you want to replace it?";
    return MessageBoxA(run.dialog, text.c_str(), "Confirm Save As", MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

void Hand(SaveRun& run, const std::string& path)
{
    OPENFILENAMEA& info = *run.info;
    // The terminator counts too: a path of 20 characters needs nMaxFile to be at least 21.
    if (path.size() + 1 > info.nMaxFile) {
        // The needed size takes two bytes; a buffer of one byte is left as it was.
        if (info.nMaxFile >= 2) {
            const auto needed = WORD(path.size() + 1);
            std::memcpy(info.lpstrFile, &needed, sizeof needed);
        }
        dialogError = FNERR_BUFFERTOOSMALL;
        // Ends like a cancel, so the caller gets FALSE; the error set above tells the two apart.
        EndDialog(run.dialog, IDCANCEL);
        return;
    }
    std::memcpy(info.lpstrFile, path.c_str(), path.size() + 1);
    // For "/home/a/b.txt" the name starts at 8 and the dot is at 9, so the extension offset is 10.
    // For "/home/a/.rc" the dot is the name's first character and counts as no extension: the
    // offset is then 11, the terminator.
    const std::size_t nameStart = path.size() - LastComponent(path).size();
    info.nFileOffset = WORD(nameStart);
    const std::size_t dot = path.find_last_of('.');
    info.nFileExtension = WORD(dot != std::string::npos && dot > nameStart ? dot + 1 : path.size());
    EndDialog(run.dialog, IDOK);
}

void OnSave(SaveRun& run)
{
    const std::string typed = WindowText(GetDlgItem(run.dialog, kSaveNameId));
    const std::optional<std::string> path = PathFor(run, typed);
    if (!path) {
        if (typed.empty())
            MessageBeep(0);
        else
            Refuse(run, typed + "\nThe path is too long.");
        return;
    }
    const std::string_view name = LastComponent(*path);
    // Keeps its trailing '/', so that the folder of "/a.txt" is "/" and not an empty text.
    const std::string folder = path->substr(0, path->size() - name.size());
    const std::optional<PathLooks> looks = LookAt(*path, folder);
    if (!looks) {
        Refuse(run, typed + "\nThe folder does not answer.\nTry again later, or choose another folder.");
        return;
    }
    // Comes before the question about replacing, since an existing folder has valid attributes too
    // and would be offered for replacement.
    if (name.empty() || IsFolder(looks->path)) {
        Refuse(run, typed + "\nThis is a folder. Type the name of a file.");
        return;
    }
    if (!IsFolder(looks->folder)) {
        Refuse(run, typed + "\nThe folder does not exist.\nCheck the path and try again.");
        return;
    }
    if (!MayReplace(run, *path, looks->path)) {
        BackToName(run);
        return;
    }
    Hand(run, *path);
}

INT_PTR OnInitDialog(HWND dialog, SaveRun& run)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&run));
    // Must be set before BackToName, which looks the name field up through it.
    run.dialog = dialog;
    BackToName(run);
    // FALSE keeps the focus just set on the name field; TRUE would let the dialog choose the
    // control.
    return FALSE;
}

INT_PTR SaveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog(dialog, *reinterpret_cast<SaveRun*>(lParam));
    auto* run = reinterpret_cast<SaveRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // A message that arrives before WM_INITDIALOG finds no run stored yet.
    if (run == nullptr || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnSave(*run);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// The dialog as a table: the folder on top, the name under it, Save and Cancel at the bottom
// right.
DialogTemplate SaveTemplate(const SaveRun& run, const std::string& initialName)
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.cx = 280;
    dialog.cy = 64;
    dialog.caption = run.caption;
    dialog.font = {kFace, kPoints, 0, 0, 1};
    dialog.items.push_back({kFolderLabelId, "Static", "Save in:", 7, 9, 44, 8, SS_LEFT | WS_VISIBLE, 0});
    // SS_NOPREFIX shows an '&' in a folder's name as it is, where the labels use it to mark an
    // access key.
    dialog.items.push_back({kSaveFolderId, "Static", run.folder, 54, 9, 219, 8, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0});
    // Stands directly before the edit field, because a label's access key moves the focus to the
    // next control that can take it.
    dialog.items.push_back({kNameLabelId, "Static", "File &name:", 7, 26, 44, 8, SS_LEFT | WS_VISIBLE, 0});
    dialog.items.push_back({kSaveNameId, "Edit", initialName, 54, 24, 219, 12,
                            ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE | WS_GROUP, WS_EX_CLIENTEDGE});
    dialog.items.push_back({IDOK, "Button", "&Save", 169, 43, 50, 14,
                            BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0});
    // Ends at 223 + 50 = 273, level with the fields at 54 + 219, which leaves a margin of 7 in the
    // width of 280.
    dialog.items.push_back({IDCANCEL, "Button", "Cancel", 223, 43, 50, 14, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0});
    return dialog;
}

std::optional<std::string> StartFolder(LPCSTR initialDir)
{
    // A null or empty folder means the current directory. The '/' cut off below is what
    // SaveRun::folder promises: "/tmp/" becomes "/tmp", and "/" stays.
    std::optional<std::string> folder = FullPath(initialDir != nullptr && *initialDir != '\0' ? initialDir : ".");
    if (folder && folder->size() > 1 && folder->back() == '/')
        folder->pop_back();
    return folder;
}

} // namespace
} // namespace tarnwick::shell

BOOL GetSaveFileNameA(LPOPENFILENAMEA info)
{
    using namespace tarnwick::shell;
    dialogError = 0;
    if (info == nullptr || info->lStructSize != sizeof(OPENFILENAMEA)) {
        dialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (info->lpstrFile == nullptr || info->nMaxFile == 0) {
        dialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    std::optional<std::string> folder = StartFolder(info->lpstrInitialDir);
    if (!folder) {
        dialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    SaveRun run;
    run.info = info;
    run.folder = std::move(*folder);
    run.caption = info->lpstrTitle != nullptr ? info->lpstrTitle : "Save As";
    // Reads no further than nMaxFile, even when the caller's buffer has no terminator.
    const std::string initialName(info->lpstrFile, strnlen(info->lpstrFile, info->nMaxFile));
    const DialogTemplate dialog = SaveTemplate(run, initialName);
    // The dialog keeps a bare pointer to run, which stays valid because this call returns only
    // after the dialog has ended.
    return DialogBoxIndirectParamA(nullptr, &dialog, info->hwndOwner, SaveProc, reinterpret_cast<LPARAM>(&run)) == IDOK ? TRUE
                                                                                                                        : FALSE;
}

DWORD CommDlgExtendedError()
{
    return tarnwick::shell::dialogError;
}
