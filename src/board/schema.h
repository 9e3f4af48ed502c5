#pragma once
#include <vector>

// The board's schema as steps, each run once, in order, in the transaction that records it in
// board_schema. SQLite and PostgreSQL take the same tables and columns; only the types' spelling
// differs.
enum class Dialect { SQLITE, POSTGRESQL };

// The statements of each step for that database; a step's place in the list is its version.
std::vector<std::vector<const char*>> schema_steps(Dialect dialect);
