#include "board/storage.h"

#include "board/postgres_storage.h"
#include "board/sqlite_storage.h"

std::unique_ptr<Storage> open_storage(const std::string& database, int connections, Unreachable unreachable)
{
    if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
        return open_postgres(database, connections, unreachable);
    return open_sqlite(database, connections);
}
