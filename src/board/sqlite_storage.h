#pragma once
#include <memory>
#include <string>

#include "board/storage.h"

// One SQLite file in WAL mode with synchronous=FULL: a sending is answered only once its commit
// is on the disk. One writer at a time, readers beside it.
std::unique_ptr<Storage> open_sqlite(const std::string& path, int readers);
