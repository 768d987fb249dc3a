/*
 * Keeps drawing objects in one table that owns them, under integer keys handed out as opaque
 * pointers. AddObject issues a key, the lookups and RemoveObject resolve it, and the counts walk
 * the entries, skipping stock ones. Nothing here locks the table.
 */
#include "platform/gdi/objects.h"

#include <cstdint>
#include <unordered_map>

namespace tarnwick::gdi {
namespace {

struct Entry {
    std::unique_ptr<Object> object;
    bool stock = false;
};

struct Table {
    std::unordered_map<std::uintptr_t, Entry> entries;
    // Handles are never reused, so a stale one finds nothing.
    std::uintptr_t nextHandle = 0x40000;
};

Table& Objects()
{
    // Built on the first call, so static initialisers elsewhere can already add objects.
    static Table table;
    return table;
}

std::uintptr_t Key(const void* handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

} // namespace

void* AddObject(std::unique_ptr<Object> object, bool stock)
{
    Table& table = Objects();
    const std::uintptr_t handle = table.nextHandle;
    // Handles run 0x40000, 0x40004, 0x40008: keys to look up, not addresses to dereference.
    table.nextHandle += 4;
    table.entries[handle] = Entry{std::move(object), stock};
    return reinterpret_cast<void*>(handle);
}

Object* FindObject(const void* handle)
{
    Table& table = Objects();
    const auto found = table.entries.find(Key(handle));
    // The table keeps ownership; the pointer holds until RemoveObject, even when later additions
    // rehash the map.
    return found != table.entries.end() ? found->second.object.get() : nullptr;
}

bool IsStockObject(const void* handle)
{
    Table& table = Objects();
    const auto found = table.entries.find(Key(handle));
    return found != table.entries.end() && found->second.stock;
}

bool RemoveObject(const void* handle)
{
    Table& table = Objects();
    const auto found = table.entries.find(Key(handle));
    // The selections count is not consulted here, so callers must check it first.
    if (found == table.entries.end() || found->second.stock)
        return false;
    // The object dies only once the table is consistent again, so that whatever its destructor
    // does cannot meet a half-erased entry.
    std::unique_ptr<Object> doomed = std::move(found->second.object);
    table.entries.erase(found);
    doomed.reset();
    return true;
}

int LiveObjectCount()
{
    int count = 0;
    for (const auto& [handle, entry] : Objects().entries)
        count += entry.stock ? 0 : 1;
    return count;
}

int LiveObjectCount(ObjectKind kind)
{
    int count = 0;
    // With two stock fonts and one created, Font gives 1.
    for (const auto& [handle, entry] : Objects().entries)
        count += !entry.stock && entry.object->Kind() == kind ? 1 : 0;
    return count;
}

} // namespace tarnwick::gdi
