#pragma once

// A function of the SDL 2 that sdl12-compat has loaded, for what SDL 1.2's interface cannot
// ask; nullptr under classic SDL 1.2 or before sdl12-compat has loaded SDL 2 (SDL_Init).
void* sdl2_symbol(const char* name);
template <typename Function>
Function sdl2_function(const char* name)
{
    return reinterpret_cast<Function>(sdl2_symbol(name));
}
