#pragma once

// Message maps: each framework class has a table of the messages, commands and notifications
// it handles, searched from the most derived class to its bases.

#include "platform/user/messages.h"

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

class CCmdTarget;

struct MessageMapEntry {
    UINT message;  // WM_COMMAND and WM_NOTIFY entries also match on code and id
    UINT code;     // notification code (0 for a button click, a menu or accelerator command)
    UINT id;       // control or command id
    std::function<LRESULT(CCmdTarget& target, WPARAM wParam, LPARAM lParam)> call;
};

struct MessageMap {
    const MessageMap* base; // searched after this one; null for the root
    std::vector<MessageMapEntry> entries;
};

// The entry for a message (with its code and id for WM_COMMAND and WM_NOTIFY), searching the
// bases too; null when no class handles it.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id);

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    virtual const MessageMap* GetMessageMap() const;
    static const MessageMap* GetThisMessageMap();

    // Runs the command handler for `id` and `code`, if this object has one.
    virtual BOOL OnCmdMsg(UINT id, UINT code);
};

// Map entries. Each takes a member function of the handling class; the entry unpacks the
// message's parameters for it.

// A message whose handler takes nothing and answers nothing (WM_PAINT).
template <class T>
MessageMapEntry MapMessage(UINT message, void (T::*handler)())
{
    return {message, 0, 0, [handler](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(target).*handler)();
                return 0;
            }};
}

// A message answered with a handle (WM_QUERYDRAGICON).
template <class T, class Handle>
    requires std::is_pointer_v<Handle>
MessageMapEntry MapMessage(UINT message, Handle (T::*handler)())
{
    return {message, 0, 0, [handler](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                return reinterpret_cast<LRESULT>((static_cast<T&>(target).*handler)());
            }};
}

// WM_SIZE: the size type and the new client width and height.
template <class T>
MessageMapEntry MapMessage(UINT message, void (T::*handler)(UINT, int, int))
{
    return {message, 0, 0, [handler](CCmdTarget& target, WPARAM wParam, LPARAM lParam) -> LRESULT {
                (static_cast<T&>(target).*handler)(UINT(wParam), LOWORD(WPARAM(lParam)), HIWORD(WPARAM(lParam)));
                return 0;
            }};
}

// WM_GETMINMAXINFO: the sizes to fill in.
template <class T>
MessageMapEntry MapMessage(UINT message, void (T::*handler)(MINMAXINFO*))
{
    return {message, 0, 0, [handler](CCmdTarget& target, WPARAM, LPARAM lParam) -> LRESULT {
                (static_cast<T&>(target).*handler)(reinterpret_cast<MINMAXINFO*>(lParam));
                return 0;
            }};
}

// Any message with its raw parameters and answer (WM_APP and the like).
template <class T>
MessageMapEntry MapMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM))
{
    return {message, 0, 0, [handler](CCmdTarget& target, WPARAM wParam, LPARAM lParam) -> LRESULT {
                return (static_cast<T&>(target).*handler)(wParam, lParam);
            }};
}

// A command: a button click, or a command id sent by the framework (ID_HELP).
template <class T>
MessageMapEntry MapCommand(UINT id, void (T::*handler)())
{
    return {WM_COMMAND, 0, id, [handler](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(target).*handler)();
                return 0;
            }};
}

// A control's notification through WM_COMMAND, as CBN_SELCHANGE or EN_CHANGE: ON_CONTROL's entry.
template <class T>
MessageMapEntry MapControl(UINT code, UINT id, void (T::*handler)())
{
    return {WM_COMMAND, code, id, [handler](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(target).*handler)();
                return 0;
            }};
}

// A WM_NOTIFY notification from control `id`; the handler stores its answer through the
// result pointer.
template <class T>
MessageMapEntry MapNotify(UINT code, UINT id, void (T::*handler)(NMHDR*, LRESULT*))
{
    return {WM_NOTIFY, code, id, [handler](CCmdTarget& target, WPARAM, LPARAM lParam) -> LRESULT {
                LRESULT result = 0;
                (static_cast<T&>(target).*handler)(reinterpret_cast<NMHDR*>(lParam), &result);
                return result;
            }};
}
