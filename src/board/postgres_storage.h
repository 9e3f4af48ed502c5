#pragma once
#include <memory>
#include <string>

#include "board/storage.h"

// PostgreSQL at a postgresql:// address, through libpq: every statement with its values as
// parameters, never in its text. A connection lost (the server stopped, restarted) makes the
// board answer 503 and is made again by the next request that needs it.
std::unique_ptr<Storage> open_postgres(const std::string& address, int connections);
