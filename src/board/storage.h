#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Where the board keeps its entries: SQLite in one file, or PostgreSQL. Both hold the same
// schema (schema.h), brought up to date as the board starts.

struct SpanResult {
    int score = 0;
    int frame = 0;  // by which the score was reached
};

struct Entry {
    std::string id;  // the first 16 hexadecimal digits of the replay's SHA-256
    std::string initials;
    std::string sent;  // the day, UTC, as 2026-12-30
    int frames = 0;
    SpanResult three_minutes, ten_minutes;
    int rank = 0;        // in the table read
    long long seq = 0;  // the order of sending, the last of the ties
};

struct NewEntry {
    Entry entry;
    std::string bytes_hash;  // SHA-256 of the replay's bytes: one entry for the same bytes
    std::string token_hash;
    int score = 0, level = 0;  // where the game ended
    std::string replay;
};

struct Ranks {
    int three_minutes = 0, ten_minutes = 0;
};

struct TablePage {
    int pages = 0;  // at least 1
    std::vector<Entry> entries;
};

enum class TakeDown { TAKEN_DOWN, WRONG_TOKEN, NO_ENTRY };

// The database cannot be used now (stopped, unreachable, disk full): the board answers 503.
class StorageAway : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Storage {
public:
    virtual ~Storage() = default;
    // Adds the entry, or finds the one already made of the same bytes; `entry` is then the
    // stored one. True when it was added. Returns only once the entry is committed.
    virtual bool add(const NewEntry& fresh, Entry& entry) = 0;
    // Where the entry stands among those shown: one more than the entries ahead of it.
    virtual Ranks ranks(const Entry& entry) = 0;
    virtual TablePage table(int span, long page) = 0;
    // The replay's bytes of an entry shown; false when there is none.
    virtual bool replay(const std::string& id, std::string& bytes) = 0;
    virtual TakeDown take_down(const std::string& id, const std::string& token_hash) = 0;
    // False when there is no such entry.
    virtual bool set_hidden(const std::string& id, bool hidden) = 0;
};

// Whether a database server that cannot be reached yet stops the opening (a command run once),
// or is said in one line and tried again as requests need it (a board that serves).
enum class Unreachable { FAILS, WAITED_FOR };

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a SQLite file.
std::unique_ptr<Storage> open_storage(const std::string& database, int connections, Unreachable unreachable);
