/*
 * Holds the SQL that builds the games table, as a list of steps for the migration to run in order.
 * There is one step so far, made of three statements: the table, written in the given dialect, and
 * then its two indexes, which need the table to exist.
 */
#include "board/schema.h"

// A change to the tables belongs in a further step after this one. A database that has recorded a
// step does not run it again, so editing it would reach new databases only. In the indexes, equal
// scores are ordered by the lower frame, then the lower seq: 500 points at frame 900 come before
// 500 at 1200.
std::vector<std::vector<const char*>> schema_steps(Dialect dialect)
{
    bool sqlite = dialect == Dialect::SQLITE;
    // seq orders the sendings; bytes_hash makes the same bytes one entry, whichever board takes
    // them; the two indexes are the two tables' order.
    return {{
        sqlite ? "CREATE TABLE games ("
                 " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                 " id TEXT NOT NULL UNIQUE,"
                 " bytes_hash TEXT NOT NULL UNIQUE,"
                 " initials TEXT NOT NULL,"
                 " sent TEXT NOT NULL,"
                 " frames INTEGER NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
                 " three_score INTEGER NOT NULL, three_frame INTEGER NOT NULL,"
                 " ten_score INTEGER NOT NULL, ten_frame INTEGER NOT NULL,"
                 " replay BLOB NOT NULL,"
                 " token_hash TEXT NOT NULL,"
                 " hidden INTEGER NOT NULL DEFAULT 0)"
               : "CREATE TABLE games ("
                 " seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                 " id TEXT NOT NULL UNIQUE,"
                 " bytes_hash TEXT NOT NULL UNIQUE,"
                 " initials TEXT NOT NULL,"
                 " sent TEXT NOT NULL,"
                 " frames INTEGER NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
                 " three_score INTEGER NOT NULL, three_frame INTEGER NOT NULL,"
                 " ten_score INTEGER NOT NULL, ten_frame INTEGER NOT NULL,"
                 " replay BYTEA NOT NULL,"
                 " token_hash TEXT NOT NULL,"
                 " hidden INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX games_three_minutes ON games (hidden, three_score DESC, three_frame, seq)",
        "CREATE INDEX games_ten_minutes ON games (hidden, ten_score DESC, ten_frame, seq)",
    }};
}
