/*
 * Keeps the games in an SQLite file through one writing connection and a pool of reading ones.
 * Opening it brings the schema up to date on the writer before any reader connects. Each write
 * holds a mutex and a transaction, while reads borrow a connection and, in WAL mode, do not wait
 * for the writer. Statements are compiled once per connection and lent out through a guard that
 * resets them. SQLite errors these wrappers detect are thrown as StorageAway.
 */
#include "board/sqlite_storage.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>

#include "board/connection_pool.h"
#include "board/limits.h"
#include "board/queries.h"
#include "board/schema.h"

namespace {

constexpr int BUSY_MILLISECONDS = 10000;

// A full disk, a failed write or a file that cannot be opened is the database away, never a
// reason to answer as if the sending were stored.
[[noreturn]] void away(sqlite3* db, const char* what)
{
    throw StorageAway(std::string(what) + ": " + sqlite3_errmsg(db));
}

// One connection with its compiled statements. It is opened with NOMUTEX, so SQLite does no
// locking for it and only one thread may use it at a time: the writer is covered by writing_, a
// reader by being lent to one caller.
class Database {
public:
    explicit Database(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and must be
            // closed; null means SQLite could not allocate one. The message is copied before the
            // close frees it.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageAway("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, BUSY_MILLISECONDS);
        run("PRAGMA journal_mode = WAL");
        run("PRAGMA synchronous = FULL");
        run("PRAGMA foreign_keys = ON");
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database()
    {
        // Statements go first: sqlite3_close refuses to close a connection that still has some.
        for (auto& p : prepared_)
            sqlite3_finalize(p.second);
        sqlite3_close(db_);
    }

    // Each statement is compiled once per connection and kept: a table read or a sending would
    // otherwise spend as long compiling its statements as running them.
    sqlite3_stmt* prepared(const std::string& sql)
    {
        auto found = prepared_.find(sql);
        if (found != prepared_.end())
            return found->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            away(db_, "prepare");
        prepared_.emplace(sql, s);
        return s;
    }

    // A statement without values, its rows (a pragma's) left unread.
    void run(const char* sql)
    {
        sqlite3_stmt* s = prepared(sql);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            // The statement stays in the map for later use, so it is reset on the failing path
            // too.
            sqlite3_reset(s);
            away(db_, sql);
        }
        sqlite3_reset(s);
    }
    sqlite3* db() { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> prepared_;
};

// The handle belongs to the Database, which must outlive this object. Two live Statements with the
// same SQL on one connection would share a handle and disturb each other's rows and values.
class Statement {
public:
    // One use of a kept statement; reset as it ends, so that it holds no read of the database open.
    Statement(Database& db, const std::string& sql) : db_(db.db()), s_(db.prepared(sql)) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement()
    {
        sqlite3_reset(s_);
        // A reset keeps the bound values, so they are cleared separately; otherwise the next use
        // could run with old ones.
        sqlite3_clear_bindings(s_);
    }

    Statement& bind(int i, long long value)
    {
        check(sqlite3_bind_int64(s_, i, value));
        return *this;
    }
    Statement& bind(int i, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not live until the
        // step.
        check(sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind_blob(int i, const std::string& bytes)
    {
        check(sqlite3_bind_blob(s_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step()
    {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            away(db_, "step");
        return false;
    }
    long long integer(int column) { return sqlite3_column_int64(s_, column); }
    std::string text(int column)
    {
        // Read as bytes with their length, so replays containing zero bytes come out whole. The
        // pointer is null for NULL and for an empty blob, and both give an empty string.
        const void* bytes = sqlite3_column_blob(s_, column);
        int size = sqlite3_column_bytes(s_, column);
        return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
    }
    // Columns are read by position, so every query whose rows come through here must select seq,
    // id, initials, sent, frames, then score and frame for three minutes and for ten, in that
    // order.
    Entry entry()
    {
        Entry e;
        e.seq = integer(0);
        e.id = text(1);
        e.initials = text(2);
        e.sent = text(3);
        e.frames = static_cast<int>(integer(4));
        e.three_minutes = {static_cast<int>(integer(5)), static_cast<int>(integer(6))};
        e.ten_minutes = {static_cast<int>(integer(7)), static_cast<int>(integer(8))};
        return e;
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            away(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* s_;
};

// A transaction rolled back unless committed, so a failed write leaves nothing half done.
class Transaction {
public:
    // If BEGIN fails, the constructor throws and the destructor does not run, so no rollback is
    // tried without a transaction.
    Transaction(Database& db, const char* begin) : db_(db) { db_.run(begin); }
    ~Transaction()
    {
        // Early returns, such as a wrong token in take_down, end here as well. The result is
        // ignored because a destructor must not throw.
        if (!done_)
            sqlite3_exec(db_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        db_.run("COMMIT");
        // Reached only if COMMIT succeeded; after a failed one the destructor still rolls back.
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

void migrate(Database& db)
{
    // IMMEDIATE takes the write lock before the version is read. Of two programs starting on the
    // same file, the second waits and then sees the version the first one committed.
    Transaction t(db, "BEGIN IMMEDIATE");
    db.run("CREATE TABLE IF NOT EXISTS board_schema (version INTEGER NOT NULL)");
    Statement version(db, SELECT_VERSION);
    version.step();
    long long at = version.integer(0);
    std::vector<std::vector<const char*>> steps = schema_steps(Dialect::SQLITE);
    // The recorded version is the number of steps already done. A new file is at 0, so step 0 runs
    // and version 1 is written; at the next start the loop begins at 1 and, with one step, does
    // nothing.
    for (std::size_t i = static_cast<std::size_t>(at); i < steps.size(); ++i) {
        for (const char* sql : steps[i])
            db.run(sql);
        Statement done(db, "INSERT INTO board_schema (version) VALUES ($1)");
        done.bind(1, static_cast<long long>(i + 1)).step();
    }
    t.commit();
}

class SqliteStorage final : public Storage {
public:
    SqliteStorage(const std::string& path, int readers) : writer_(path)
    {
        // The readers are opened after this, so they find the tables in place.
        migrate(writer_);
        for (int i = 0; i < readers; ++i)
            readers_.add(std::make_unique<Database>(path));
    }

    bool add(const NewEntry& fresh, Entry& entry) override
    {
        std::lock_guard<std::mutex> lock(writing_);
        Transaction t(writer_, "BEGIN IMMEDIATE");
        const Entry& e = fresh.entry;
        Statement insert(writer_, INSERT_ENTRY);
        insert.bind(1, e.id).bind(2, fresh.bytes_hash).bind(3, e.initials).bind(4, e.sent).bind(5, e.frames);
        insert.bind(6, fresh.score).bind(7, fresh.level).bind(8, e.three_minutes.score).bind(9, e.three_minutes.frame);
        insert.bind(10, e.ten_minutes.score).bind(11, e.ten_minutes.frame).bind_blob(12, fresh.replay);
        insert.bind(13, fresh.token_hash);
        bool added = insert.step();
        // A row back means the entry went in. The second step runs the insert to its end, since
        // COMMIT fails while a writing statement is unfinished.
        if (added)
            insert.step();
        // Read back in both cases: a new entry gets its seq this way, and a known replay gives its
        // stored initials and day instead of the ones just sent.
        Statement known(writer_, SELECT_BY_HASH);
        known.bind(1, fresh.bytes_hash);
        if (!known.step())
            throw StorageAway("an entry of another replay holds the id " + e.id);
        entry = known.entry();
        t.commit();
        return added;
    }

    Ranks ranks(const Entry& entry) override
    {
        auto db = readers_.lend();
        // The rank is one more than the number of entries ahead, so a leader with none ahead is 1.
        return {ahead(*db, 3, entry.three_minutes, entry.seq) + 1, ahead(*db, 10, entry.ten_minutes, entry.seq) + 1};
    }

    TablePage table(int span, long page) override
    {
        // Declared before the transaction and so destroyed after it: the connection goes back to
        // the pool with no transaction open.
        auto db = readers_.lend();
        // One read transaction gives the count and the rows the same snapshot, so a game added
        // between them cannot make the two disagree.
        Transaction t(*db, "BEGIN");
        TablePage result;
        Statement count(*db, COUNT_SHOWN);
        count.step();
        long long shown = count.integer(0);
        // Rounds up: with 50 to a page, 101 games make (101 + 49) / 50 = 3 pages. An empty board
        // still has one.
        result.pages = shown == 0 ? 1 : static_cast<int>((shown + PAGE_ENTRIES - 1) / PAGE_ENTRIES);
        Statement rows(*db, table_query(span));
        // Pages count from 1. With 50 to a page, page 3 skips 100 rows and its first rank is 101;
        // a page past the end has no entries.
        long long offset = (page - 1) * PAGE_ENTRIES;
        rows.bind(1, PAGE_ENTRIES).bind(2, offset);
        for (int rank = static_cast<int>(offset) + 1; rows.step(); ++rank) {
            result.entries.push_back(rows.entry());
            result.entries.back().rank = rank;
        }
        t.commit();
        return result;
    }

    bool replay(const std::string& id, std::string& bytes) override
    {
        auto db = readers_.lend();
        Statement s(*db, SELECT_REPLAY);
        s.bind(1, id);
        if (!s.step())
            return false;
        bytes = s.text(0);
        return true;
    }

    TakeDown take_down(const std::string& id, const std::string& token_hash) override
    {
        std::lock_guard<std::mutex> lock(writing_);
        // The token is checked and the entry deleted under one write lock, so nothing can change
        // the entry in between.
        Transaction t(writer_, "BEGIN IMMEDIATE");
        Statement token(writer_, SELECT_TOKEN);
        token.bind(1, id);
        if (!token.step())
            return TakeDown::NO_ENTRY;
        if (token.text(0) != token_hash)
            return TakeDown::WRONG_TOKEN;
        Statement gone(writer_, DELETE_ENTRY);
        gone.bind(1, id).step();
        t.commit();
        return TakeDown::TAKEN_DOWN;
    }

    bool set_hidden(const std::string& id, bool hidden) override
    {
        std::lock_guard<std::mutex> lock(writing_);
        Transaction t(writer_, "BEGIN IMMEDIATE");
        Statement s(writer_, SET_HIDDEN);
        s.bind(1, hidden ? 1 : 0).bind(2, id).step();
        // SQLite counts the rows an update matches even if their value stays the same, so hiding a
        // hidden game still returns true.
        bool found = sqlite3_changes(writer_.db()) == 1;
        t.commit();
        return found;
    }

private:
    // Counts the games placed before this result; seq settles a tie of score and frame.
    int ahead(Database& db, int span, const SpanResult& at, long long seq)
    {
        Statement s(db, ahead_query(span));
        s.bind(1, at.score).bind(2, at.frame).bind(3, seq);
        s.step();
        return static_cast<int>(s.integer(0));
    }

    Database writer_;
    // Held for the whole of each write on writer_, because two threads cannot have separate
    // transactions on one connection.
    std::mutex writing_;
    ConnectionPool<Database> readers_;
};

}  // namespace

std::unique_ptr<Storage> open_sqlite(const std::string& path, int readers)
{
    return std::make_unique<SqliteStorage>(path, readers);
}
