/*
 * Holds the program's dialog templates and strings in two static tables keyed by id, filled by the
 * register functions and read by FindDialogTemplate and LoadStringA. Lookups succeed for the
 * program's own module handle alone.
 */
#include "platform/user/dialog.h"

#include "platform/base/module.h"
#include "platform/base/textcopy.h"

#include <map>

namespace tarnwick::user {
namespace {

struct Resources {
    std::map<WORD, DialogTemplate> dialogs;
    std::map<UINT, std::string> strings;
};

Resources& TheResources()
{
    static Resources resources;
    return resources;
}

} // namespace

void RegisterDialogTemplate(WORD id, DialogTemplate dialogTemplate)
{
    TheResources().dialogs[id] = std::move(dialogTemplate);
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, WORD id)
{
    if (instance != ProgramModule())
        return nullptr;
    const auto& dialogs = TheResources().dialogs;
    const auto found = dialogs.find(id);
    // The pointer refers into the map, whose entries do not move when others are added.
    // Registering the same id again overwrites the template it points to.
    return found != dialogs.end() ? &found->second : nullptr;
}

void RegisterString(UINT id, std::string text)
{
    TheResources().strings[id] = std::move(text);
}

} // namespace tarnwick::user

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    // The buffer is emptied before the lookups, so a wrong module or an unknown id leaves an empty
    // string and returns 0.
    buffer[0] = '\0';
    if (instance != tarnwick::ProgramModule())
        return 0;
    const auto& strings = tarnwick::user::TheResources().strings;
    const auto found = strings.find(id);
    if (found == strings.end())
        return 0;
    return int(tarnwick::CopyWholeChars(found->second, buffer, std::size_t(maxCount)));
}
