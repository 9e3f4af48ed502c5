#pragma once
#include <cstddef>
#include <string>

// A file built into the program (cmake/board/embed.cmake): the board's page and the site's
// table of types.
struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// The file of that name (board.html, web-types.json, ...), or null.
const EmbeddedFile* embedded_file(const std::string& name);
