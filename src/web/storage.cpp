#include <emscripten.h>

#include <cstring>

#include "base/storage.h"
#include "web_seam.h"

namespace {

// game.js holds a copy of what the page keeps (sent at start) and hands each write to the page.
EM_JS(int, stored_size, (const char* name, int length), {
    return Module.storedSize(new TextDecoder().decode(HEAPU8.slice(name, name + length)));
});
EM_JS(void, stored_copy, (const char* name, int length, void* at), {
    Module.storedCopy(new TextDecoder().decode(HEAPU8.slice(name, name + length)), at);
});
EM_JS(void, stored_write, (const char* name, int length, const void* bytes, int size), {
    Module.storedWrite(new TextDecoder().decode(HEAPU8.slice(name, name + length)), HEAPU8.slice(bytes, bytes + size));
});

// Only the names the page keeps: anything else (the hall of fame) lasts as long as the page.
bool kept_by_page(const char* name)
{
    for (const char* kept : seam::STORED_NAMES) {
        if (std::strcmp(name, kept) == 0)
            return true;
    }
    return false;
}

class WebStorage : public Storage {
public:
    bool read(const char* name, std::size_t limit, std::vector<std::uint8_t>& bytes) override
    {
        bytes.clear();
        int length = static_cast<int>(std::strlen(name));
        int size = kept_by_page(name) ? stored_size(name, length) : -1;
        if (size < 0 || static_cast<std::size_t>(size) > limit)
            return false;
        bytes.resize(static_cast<std::size_t>(size));
        stored_copy(name, length, bytes.data());
        return true;
    }
    bool write(const char* name, const std::vector<std::uint8_t>& bytes) override
    {
        if (!kept_by_page(name))
            return false;
        stored_write(name, static_cast<int>(std::strlen(name)), bytes.data(), static_cast<int>(bytes.size()));
        return true;
    }
    // A page can be closed at any moment.
    bool ends_without_exit() const override { return true; }
};

}  // namespace

Storage& system_storage()
{
    static WebStorage web;
    return web;
}
