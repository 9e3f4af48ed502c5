#include "desktop/sdl2.h"

#include <dlfcn.h>

void* sdl2_symbol(const char* name)
{
    // Loaded already, so this handle only looks up; it is kept like the library itself.
    static void* sdl2 = nullptr;
    if (!sdl2)
        sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return sdl2 ? dlsym(sdl2, name) : nullptr;
}
