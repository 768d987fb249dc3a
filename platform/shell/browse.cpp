#include "platform/shell/itemlist.h"

#include "platform/kernel/detached.h"
#include "platform/kernel/find.h"
#include "platform/kernel/fullpath.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/treeview.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::shell {
namespace {

constexpr const char* kFace = "MS Shell Dlg";
constexpr WORD kPoints = 8;
constexpr std::size_t kNoParent = std::size_t(-1);

// One folder the tree shows; its item's value is the folder's index in BrowseRun::folders.
struct Folder {
    std::string path; // may pass the path bound: such a folder is shown but cannot be chosen
    std::string name; // the item's text
    std::size_t parent = kNoParent;
    HTREEITEM item = nullptr;
    bool listed = false; // its subfolders are in the tree, or being listed
};

// The listing of a folder that did not answer at once, made on a thread of its own; the chooser
// looks a few times a second whether it has ended.
struct PendingListing {
    std::size_t folder;
    DetachedCall call;
    std::shared_ptr<std::vector<std::string>> names;
};

// The state of one run of the chooser, from SHBrowseForFolderA's start to its return.
struct BrowseRun {
    BROWSEINFOA* info = nullptr;
    std::string rootPath;
    std::vector<Folder> folders; // the top folder first
    HWND dialog = nullptr;
    HWND tree = nullptr;
    HWND status = nullptr;       // null without BIF_STATUSTEXT
    bool initializing = false;   // the callback has not yet been told of the first selection
    OwnedItemList chosen;
    std::vector<PendingListing> pending;
};

// A listing that ends within this time is waited for, as on a local disk; a longer one is shown
// as waiting, and the chooser goes on answering meanwhile.
constexpr std::chrono::milliseconds kListingAtOnce{50};
constexpr UINT_PTR kPendingTimer = 1;
constexpr UINT kPendingLook = 250; // milliseconds
constexpr const char* kWaitingMark = " (waiting for an answer)";

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

bool IsChoosable(const Folder& folder)
{
    return !folder.path.empty() && folder.path.size() <= kMaxPathLength;
}

std::string ChildPath(const std::string& parent, std::string_view name)
{
    return parent == "/" ? "/" + std::string(name) : parent + "/" + std::string(name);
}

// The subfolders of a folder, hidden ones and links to folders included; none when it cannot
// be listed, as when the listing's pattern would pass the path bound.
std::vector<std::string> SubfolderNames(const std::string& path)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE first = FindFirstFileA(ChildPath(path, "*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE)
        return names;
    const FindHandle find(first);
    do {
        const bool dots = std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !dots)
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(find.get(), &found));
    return names;
}

std::size_t AddFolder(BrowseRun& run, std::size_t parent, std::string path, std::string name)
{
    const std::size_t index = run.folders.size();
    run.folders.push_back({std::move(path), std::move(name), parent, nullptr, false});
    // Every folder offers an expander until a listing shows it has no subfolders.
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent == kNoParent ? TVI_ROOT : run.folders[parent].item;
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = run.folders[index].name.data();
    insert.item.cChildren = 1;
    insert.item.lParam = LPARAM(index);
    run.folders[index].item =
        reinterpret_cast<HTREEITEM>(SendMessageA(run.tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    return index;
}

void SetItemText(const BrowseRun& run, std::size_t index, const std::string& text)
{
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_TEXT;
    item.hItem = run.folders[index].item;
    item.pszText = const_cast<LPSTR>(text.c_str());
    SendMessageA(run.tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void AddSubfolders(BrowseRun& run, std::size_t index, const std::vector<std::string>& names)
{
    const std::string path = run.folders[index].path;
    for (const std::string& name : names)
        AddFolder(run, index, ChildPath(path, name), name);
    if (names.empty()) {
        TVITEMA item{};
        item.mask = TVIF_HANDLE | TVIF_CHILDREN;
        item.hItem = run.folders[index].item;
        item.cChildren = 0;
        SendMessageA(run.tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// Lists a folder's subfolders into the tree: at once where the folder answers at once, and
// otherwise once it answers, the folder marked as waiting until then. False while it waits.
bool ListSubfolders(BrowseRun& run, std::size_t index)
{
    if (index >= run.folders.size())
        return false;
    if (run.folders[index].listed)
        return std::none_of(run.pending.begin(), run.pending.end(), [index](const PendingListing& p) { return p.folder == index; });
    run.folders[index].listed = true;
    auto names = std::make_shared<std::vector<std::string>>();
    DetachedCall call([names, path = run.folders[index].path] { *names = SubfolderNames(path); });
    if (call.Wait(kListingAtOnce)) {
        AddSubfolders(run, index, *names);
        return true;
    }
    SetItemText(run, index, run.folders[index].name + kWaitingMark);
    run.pending.push_back({index, std::move(call), std::move(names)});
    SetTimer(run.dialog, kPendingTimer, kPendingLook, nullptr);
    return false;
}

// The listings that have ended since the last look go into the tree.
void TakePendingListings(BrowseRun& run)
{
    std::vector<PendingListing> ended;
    std::erase_if(run.pending, [&ended](PendingListing& listing) {
        if (!listing.call.HasEnded())
            return false;
        ended.push_back(std::move(listing));
        return true;
    });
    for (const PendingListing& listing : ended) {
        SetItemText(run, listing.folder, run.folders[listing.folder].name);
        AddSubfolders(run, listing.folder, *listing.names);
    }
    if (run.pending.empty())
        KillTimer(run.dialog, kPendingTimer);
}

std::optional<std::size_t> ChildNamed(const BrowseRun& run, std::size_t parent, std::string_view name)
{
    for (std::size_t index = 0; index < run.folders.size(); ++index)
        if (run.folders[index].parent == parent && run.folders[index].name == name)
            return index;
    return std::nullopt;
}

// The folder of a full path without a trailing separator, listing the folders on the way down;
// nothing for a path outside the top folder or a folder that does not exist.
std::optional<std::size_t> FindFolder(BrowseRun& run, std::string_view path)
{
    if (path == run.rootPath)
        return 0;
    const std::string prefix = run.rootPath == "/" ? "/" : run.rootPath + "/";
    if (!path.starts_with(prefix))
        return std::nullopt;
    std::size_t index = 0;
    std::string_view rest = path.substr(prefix.size());
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // A folder on the way that does not answer at once is not waited for.
        if (!ListSubfolders(run, index))
            return std::nullopt;
        const std::optional<std::size_t> child = ChildNamed(run, index, name);
        if (!child)
            return std::nullopt;
        index = *child;
    }
    return index;
}

const Folder* SelectedFolder(const BrowseRun& run)
{
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(run.tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item.hItem == nullptr || !SendMessageA(run.tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    const auto index = std::size_t(item.lParam);
    return index < run.folders.size() ? &run.folders[index] : nullptr;
}

void Call(const BrowseRun& run, UINT event, LPARAM data)
{
    if (run.info->lpfn != nullptr)
        run.info->lpfn(run.dialog, event, data, run.info->lParam);
}

// The callback gets a list of its own for the call; the chooser takes it back afterwards.
void TellSelection(BrowseRun& run)
{
    const Folder* folder = SelectedFolder(run);
    if (folder == nullptr)
        return;
    const OwnedItemList list(MakeItemList(folder->path));
    if (list != nullptr)
        Call(run, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list.get()));
}

void OnSelectionChanged(BrowseRun& run)
{
    const Folder* folder = SelectedFolder(run);
    EnableWindow(GetDlgItem(run.dialog, IDOK), folder != nullptr && IsChoosable(*folder));
    if (!run.initializing)
        TellSelection(run);
}

INT_PTR OnNotify(BrowseRun& run, const NMHDR* header)
{
    if (header == nullptr || header->hwndFrom != run.tree)
        return FALSE;
    const auto* info = reinterpret_cast<const NMTREEVIEWA*>(header);
    switch (header->code) {
    case TVN_ITEMEXPANDINGA:
        if ((info->action & TVE_ACTIONMASK) == TVE_EXPAND)
            ListSubfolders(run, std::size_t(info->itemNew.lParam));
        return FALSE;
    case TVN_SELCHANGEDA:
        OnSelectionChanged(run);
        return FALSE;
    default:
        return FALSE;
    }
}

void CopyName(const std::string& name, LPSTR buffer)
{
    const std::size_t length = std::min(name.size(), std::size_t(MAX_PATH - 1));
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}

// OK stays refused for a folder that cannot be chosen, even if something enabled the button.
void OnOk(BrowseRun& run)
{
    const Folder* folder = SelectedFolder(run);
    if (folder == nullptr || !IsChoosable(*folder)) {
        MessageBeep(0);
        return;
    }
    run.chosen.reset(MakeItemList(folder->path));
    if (run.info->pszDisplayName != nullptr)
        CopyName(folder->name, run.info->pszDisplayName);
    EndDialog(run.dialog, IDOK);
}

INT_PTR OnCommand(BrowseRun& run, int id)
{
    switch (id) {
    case IDOK:
        OnOk(run);
        return TRUE;
    case IDCANCEL:
        EndDialog(run.dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT SetStatusText(const BrowseRun& run, LPCSTR text)
{
    if (run.status == nullptr)
        return FALSE;
    return SetWindowTextA(run.status, text != nullptr ? text : "");
}

// The folder named by a path text (made absolute as the file services do) or by a list.
std::optional<std::string> PathToSelect(WPARAM isPath, LPARAM data)
{
    std::optional<std::string> path;
    if (isPath != 0) {
        const auto* text = reinterpret_cast<LPCSTR>(data);
        if (text != nullptr && *text != '\0')
            path = FullPath(text);
    } else if (const auto listPath = PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(data))) {
        path = std::string(*listPath);
    }
    if (path && path->size() > 1 && path->back() == '/')
        path->pop_back();
    return path;
}

LRESULT SetSelection(BrowseRun& run, WPARAM isPath, LPARAM data)
{
    const std::optional<std::string> path = PathToSelect(isPath, data);
    if (!path || path->empty())
        return FALSE;
    const std::optional<std::size_t> index = FindFolder(run, *path);
    if (!index)
        return FALSE;
    return SendMessageA(run.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(run.folders[*index].item));
}

// The top folder opens selected; the callback hears of the selection only once it has had its
// chance to choose another one.
INT_PTR OnInitDialog(HWND dialog, BrowseRun& run)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&run));
    run.dialog = dialog;
    run.tree = GetDlgItem(dialog, kChooserTreeId);
    run.status = GetDlgItem(dialog, kChooserStatusId);
    run.initializing = true;
    const std::size_t top = AddFolder(run, kNoParent, run.rootPath, run.rootPath);
    SendMessageA(run.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(run.folders[top].item));
    SendMessageA(run.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(run.folders[top].item));
    Call(run, BFFM_INITIALIZED, 0);
    run.initializing = false;
    TellSelection(run);
    return TRUE;
}

INT_PTR Answer(HWND dialog, LRESULT result)
{
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog(dialog, *reinterpret_cast<BrowseRun*>(lParam));
    auto* run = reinterpret_cast<BrowseRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (run == nullptr)
        return FALSE;
    switch (message) {
    case WM_NOTIFY:
        return OnNotify(*run, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        return OnCommand(*run, LOWORD(wParam));
    case BFFM_SETSTATUSTEXTA:
        return Answer(dialog, SetStatusText(*run, reinterpret_cast<LPCSTR>(lParam)));
    case BFFM_SETSELECTIONA:
        return Answer(dialog, SetSelection(*run, wParam, lParam));
    case WM_TIMER:
        if (wParam == kPendingTimer)
            TakePendingListings(*run);
        return TRUE;
    default:
        return FALSE;
    }
}

// The chooser as a table: the title above the tree, the status line under it when asked for,
// OK and Cancel at the bottom right.
DialogTemplate ChooserTemplate(const BROWSEINFOA& info)
{
    const bool hasStatus = (info.ulFlags & BIF_STATUSTEXT) != 0;
    const short treeY = hasStatus ? 45 : 27;
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.cx = 212;
    dialog.cy = 211;
    dialog.caption = "Browse for Folder";
    dialog.font = {kFace, kPoints, 0, 0, 1};
    const std::string title = info.lpszTitle != nullptr ? info.lpszTitle : "";
    dialog.items.push_back({kChooserTitleId, "Static", title, 7, 7, 198, 16, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0});
    if (hasStatus)
        dialog.items.push_back({kChooserStatusId, "Static", "", 7, 25, 198, 16, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0});
    dialog.items.push_back({kChooserTreeId, WC_TREEVIEWA, "", 7, treeY, 198, short(183 - treeY),
                            WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP | TVS_HASBUTTONS | TVS_HASLINES
                                | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            WS_EX_CLIENTEDGE});
    dialog.items.push_back({IDOK, "Button", "OK", 101, 190, 50, 14,
                            BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0});
    dialog.items.push_back({IDCANCEL, "Button", "Cancel", 155, 190, 50, 14, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0});
    return dialog;
}

// The top folder: the root of the file system, or the folder of pidlRoot.
std::optional<std::string> TopFolder(PCIDLIST_ABSOLUTE root)
{
    if (root == nullptr)
        return std::string("/");
    const std::optional<std::string_view> path = PathOf(root);
    if (!path || path->empty())
        return std::nullopt;
    std::string top(*path);
    if (top.size() > 1 && top.back() == '/')
        top.pop_back();
    return top;
}

} // namespace
} // namespace tarnwick::shell

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info)
{
    using namespace tarnwick::shell;
    if (info == nullptr)
        return nullptr;
    std::optional<std::string> top = TopFolder(info->pidlRoot);
    if (!top)
        return nullptr;
    BrowseRun run;
    run.info = info;
    run.rootPath = std::move(*top);
    const DialogTemplate dialog = ChooserTemplate(*info);
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, &dialog, info->hwndOwner, ChooserProc, reinterpret_cast<LPARAM>(&run));
    return result == IDOK ? run.chosen.release() : nullptr;
}
