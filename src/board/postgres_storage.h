#pragma once
#include <memory>
#include <string>

#include "board/storage.h"

// PostgreSQL at a postgresql:// address, through libpq: every statement with its values as
// parameters, never in its text. A server that cannot be reached, at start-up or later, makes
// the board answer 503; the connection is made again by the next request that needs it, and
// the first one made brings the schema up to date.
std::unique_ptr<Storage> open_postgres(const std::string& address, int connections, Unreachable unreachable);
