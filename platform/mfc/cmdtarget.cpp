/*
 * Finds the handler for a message by walking a chain of maps from the most derived class to the
 * root. OnCmdMsg starts from the virtual GetMessageMap, so a command sent to a base pointer still
 * reaches the derived class's entries first.
 */
#include "platform/mfc/cmdtarget.h"

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id)
{
    const bool routed = message == WM_COMMAND || message == WM_NOTIFY;
    for (; map != nullptr; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.message != message)
                continue;
            // The first match wins, which lets a derived class's entry hide its base's.
            if (!routed || (entry.code == code && entry.id == id))
                return &entry;
        }
    }
    return nullptr;
}

const MessageMap* CCmdTarget::GetThisMessageMap()
{
    static const MessageMap map{nullptr, {}};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code)
{
    const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), WM_COMMAND, code, id);
    if (entry == nullptr)
        return FALSE;
    // Packed as WM_COMMAND carries them, id in the low word and code in the high; the zero LPARAM
    // names no control window.
    entry->call(*this, MAKEWPARAM(WORD(id), WORD(code)), 0);
    return TRUE;
}
