#include "desktop/sdl2.h"

#include <dlfcn.h>

bool on_sdl12_compat()
{
    // sdl12-compat reports itself as 1.2.50 and later.
    const SDL_version* v = SDL_Linked_Version();
    return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

void* sdl2_symbol(const char* name)
{
    // Loaded already, so this handle only looks up; it is kept like the library itself.
    static void* sdl2 = nullptr;
    if (!sdl2)
        sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return sdl2 ? dlsym(sdl2, name) : nullptr;
}
