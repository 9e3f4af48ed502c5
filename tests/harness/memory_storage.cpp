/*
 * Serves reads and writes from a map; a missing or over-limit item fails the read and leaves
 * `bytes` untouched.
 */
#include "harness/memory_storage.h"

bool MemoryStorage::read(const char* name, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    auto kept = items.find(name);
    if (kept == items.end() || kept->second.size() > limit)
        return false;
    bytes = kept->second;
    return true;
}

bool MemoryStorage::write(const char* name, const std::vector<std::uint8_t>& bytes)
{
    items[name] = bytes;
    return true;
}
