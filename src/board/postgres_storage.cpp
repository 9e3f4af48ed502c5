/*
 * Keeps the board's entries in PostgreSQL through a pool of libpq connections. A method borrows a
 * connection from connected(), which connects it if needed and brings the schema up to date once;
 * exec() then runs a statement and Result reads its rows. Reads go through reading(), which
 * repeats a failed one, while writes are attempted once. A lost server and a refused statement
 * both surface as StorageAway.
 */
#include "board/postgres_storage.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "board/connection_pool.h"
#include "board/limits.h"
#include "board/queries.h"
#include "board/schema.h"

namespace {

// Any number the board's migrations lock with, the same for every board on one database.
constexpr const char* MIGRATION_LOCK = "SELECT pg_advisory_xact_lock(2826)";

// A value for exec(), sent as text unless `binary` is set. The replay goes in binary because its
// bytes may include zeros, where a text value would end.
struct Param {
    std::string value;
    bool binary = false;
};

class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // The source gives up its pointer so that one PGresult is cleared once; PQclear ignores null.
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    ~Result() { PQclear(r_); }
    PGresult* raw() const { return r_; }
    int rows() const { return PQntuples(r_); }
    // Copies by the reported length, not up to a zero byte, so a replay fetched in binary arrives
    // whole.
    std::string text(int row, int column) const
    {
        return std::string(PQgetvalue(r_, row, column), static_cast<std::size_t>(PQgetlength(r_, row, column)));
    }
    long long integer(int row, int column) const { return std::strtoll(PQgetvalue(r_, row, column), nullptr, 10); }
    int changed() const { return std::atoi(PQcmdTuples(r_)); }
    // Reads columns by position, so the indexes must follow ENTRY_FIELDS in queries.cpp, from seq
    // at 0 to ten_frame at 8. The rank is no column; table() fills it in.
    Entry entry(int row) const
    {
        Entry e;
        e.seq = integer(row, 0);
        e.id = text(row, 1);
        e.initials = text(row, 2);
        e.sent = text(row, 3);
        e.frames = static_cast<int>(integer(row, 4));
        e.three_minutes = {static_cast<int>(integer(row, 5)), static_cast<int>(integer(row, 6))};
        e.ten_minutes = {static_cast<int>(integer(row, 7)), static_cast<int>(integer(row, 8))};
        return e;
    }

private:
    PGresult* r_;
};

class Connection {
public:
    // Connects only when first used: the board starts and serves while the server is away.
    explicit Connection(const std::string& address) : address_(address) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { PQfinish(c_); }

    // Connected, or connected again after the server went away.
    void ready()
    {
        if (!c_) {
            // A stopped server must answer 503 soon, not hold the request for the system's timeout.
            const char* keys[] = {"connect_timeout", "dbname", nullptr};
            // The final 1 in the call below lets dbname hold a whole connection address. As dbname
            // comes after connect_timeout, a timeout given in the address replaces these 3
            // seconds.
            const char* values[] = {"3", address_.c_str(), nullptr};
            c_ = PQconnectdbParams(keys, values, 1);
        } else if (PQstatus(c_) != CONNECTION_OK) {
            // A failed first attempt also leads here next time: it leaves c_ set but with a bad
            // status.
            PQreset(c_);
        }
        if (PQstatus(c_) != CONNECTION_OK)
            throw StorageAway(std::string("PostgreSQL cannot be reached: ") + first_line(PQerrorMessage(c_)));
    }

    // Needs ready() to have succeeded on this connection. The arrays point into `params`, which
    // outlives the call. Only the statuses for a finished command and for returned rows pass;
    // anything else throws, and `r` is cleared on the way out.
    Result exec(const std::string& sql, const std::vector<Param>& params = {}, bool binary_result = false)
    {
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            values.push_back(p.value.data());
            lengths.push_back(static_cast<int>(p.value.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        Result r(PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                              lengths.data(), formats.data(), binary_result ? 1 : 0));
        ExecStatusType status = PQresultStatus(r.raw());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw StorageAway(std::string("PostgreSQL: ") + first_line(PQerrorMessage(c_)));
        return r;
    }

private:
    static std::string first_line(const char* message)
    {
        std::string text = message ? message : "";
        return text.substr(0, text.find('\n'));
    }
    std::string address_;
    PGconn* c_ = nullptr;
};

std::string number(long long value)
{
    return std::to_string(value);
}

class PostgresStorage final : public Storage {
public:
    PostgresStorage(const std::string& address, int connections, Unreachable unreachable)
    {
        for (int i = 0; i < connections; ++i)
            pool_.add(std::make_unique<Connection>(address));
        // Trying one connection now reports a bad address at start-up and migrates early. The hide
        // and unhide commands pass FAILS and stop here; the server carries on and leaves
        // connecting to later requests.
        try {
            connected();
        } catch (const StorageAway& e) {
            if (unreachable == Unreachable::FAILS)
                throw;
            std::fprintf(stderr, "wobbleboom-board: %s; tried again as requests need it\n", e.what());
        }
    }

    // True if the entry is new. For a replay already stored it returns false and `entry` receives
    // the stored row, with the initials and date of the first sending.
    bool add(const NewEntry& fresh, Entry& entry) override
    {
        auto c = connected();
        const Entry& e = fresh.entry;
        Result inserted = c->exec(INSERT_ENTRY, {{e.id},
                                                 {fresh.bytes_hash},
                                                 {e.initials},
                                                 {e.sent},
                                                 {number(e.frames)},
                                                 {number(fresh.score)},
                                                 {number(fresh.level)},
                                                 {number(e.three_minutes.score)},
                                                 {number(e.three_minutes.frame)},
                                                 {number(e.ten_minutes.score)},
                                                 {number(e.ten_minutes.frame)},
                                                 {fresh.replay, true},
                                                 {fresh.token_hash}});
        // Read back by hash in both cases: the insert returns no row on a conflict, and `entry`
        // needs the seq given by the database to be ranked.
        Result known = c->exec(SELECT_BY_HASH, {{fresh.bytes_hash}});
        if (known.rows() != 1)
            throw StorageAway("an entry of another replay holds the id " + e.id);
        entry = known.entry(0);
        return inserted.rows() == 1;
    }

    Ranks ranks(const Entry& entry) override
    {
        return reading([&](Connection& c) {
            // A rank is the number of shown entries ahead, plus one, so the leader has rank 1.
            return Ranks{ahead(c, 3, entry.three_minutes, entry.seq) + 1, ahead(c, 10, entry.ten_minutes, entry.seq) + 1};
        });
    }

    TablePage table(int span, long page) override
    {
        return reading([&](Connection& c) {
            long long shown = c.exec(COUNT_SHOWN).integer(0, 0);
            // Built inside the lambda, so a repeated read starts from an empty page and adds no
            // entry twice.
            TablePage result;
            // Rounds up: 41 shown entries give (41 + 19) / 20 = 3 pages. An empty board still has
            // one page.
            result.pages = shown == 0 ? 1 : static_cast<int>((shown + PAGE_ENTRIES - 1) / PAGE_ENTRIES);
            // Pages count from 1: page 3 skips 40 entries and its first has rank 41. A page below
            // 1 would give a negative offset, which PostgreSQL refuses.
            long long offset = (page - 1) * PAGE_ENTRIES;
            Result rows = c.exec(table_query(span), {{number(PAGE_ENTRIES)}, {number(offset)}});
            for (int i = 0; i < rows.rows(); ++i) {
                result.entries.push_back(rows.entry(i));
                result.entries.back().rank = static_cast<int>(offset) + i + 1;
            }
            return result;
        });
    }

    bool replay(const std::string& id, std::string& bytes) override
    {
        return reading([&](Connection& c) {
            // The result is asked for in binary, so text() copies the replay's own bytes and not a
            // printed form. A hidden entry gives no row, the same as an unknown id.
            Result r = c.exec(SELECT_REPLAY, {{id}}, true);
            if (r.rows() != 1)
                return false;
            bytes = r.text(0, 0);
            return true;
        });
    }

    TakeDown take_down(const std::string& id, const std::string& token_hash) override
    {
        auto c = connected();
        // This query does not look at `hidden`, so a hidden entry can still be taken down by its
        // sender.
        Result token = c->exec(SELECT_TOKEN, {{id}});
        if (token.rows() != 1)
            return TakeDown::NO_ENTRY;
        if (token.text(0, 0) != token_hash)
            return TakeDown::WRONG_TOKEN;
        c->exec(DELETE_ENTRY, {{id}});
        return TakeDown::TAKEN_DOWN;
    }

    bool set_hidden(const std::string& id, bool hidden) override
    {
        auto c = connected();
        // PostgreSQL counts rows matched, not rows altered: hiding an entry that is already hidden
        // is still true, and false means no such id.
        return c->exec(SET_HIDDEN, {{hidden ? "1" : "0"}, {id}}).changed() == 1;
    }

private:
    // A connection ready for use; the first one made brings the schema up to date.
    ConnectionPool<Connection>::Lent connected()
    {
        auto c = pool_.lend();
        c->ready();
        // Checked again under the mutex, since another thread may have migrated while this one
        // waited. If migrate() throws, the flag stays false and the next caller tries again.
        if (!migrated_) {
            std::lock_guard<std::mutex> lock(migrate_mutex_);
            if (!migrated_)
                migrate(*c);
            migrated_ = true;
        }
        return c;
    }

    // A read is tried once more on a connection made again: after the server restarts, each
    // connection of the pool finds out only as it is used.
    template <typename Read>
    auto reading(Read read) -> decltype(read(std::declval<Connection&>()))
    {
        auto c = connected();
        try {
            return read(*c);
        } catch (const StorageAway&) {
            // Does nothing if the connection is still good, and throws if the server cannot be
            // reached. A second failure of the read goes to the caller. Writes are kept out of
            // here because one may have taken effect before its connection broke.
            c->ready();
            return read(*c);
        }
    }

    static void migrate(Connection& c)
    {
        c.exec("BEGIN");
        try {
            // Held until the transaction ends. A second board starting at once waits here, then
            // reads the version the first one left and finds those steps done.
            c.exec(MIGRATION_LOCK);
            c.exec("CREATE TABLE IF NOT EXISTS board_schema (version INTEGER NOT NULL)");
            long long at = c.exec(SELECT_VERSION).integer(0, 0);
            std::vector<std::vector<const char*>> steps = schema_steps(Dialect::POSTGRESQL);
            // The version is the number of steps already applied: at 2 of 3, steps[2] runs and 3
            // is recorded. Steps may therefore be appended, but not reordered or removed.
            for (std::size_t i = static_cast<std::size_t>(at); i < steps.size(); ++i) {
                for (const char* sql : steps[i])
                    c.exec(sql);
                c.exec("INSERT INTO board_schema (version) VALUES ($1)", {{number(static_cast<long long>(i + 1))}});
            }
            c.exec("COMMIT");
        } catch (...) {
            // Undoes the steps of this run together, table changes included, and ends the
            // transaction before the connection is used again.
            c.exec("ROLLBACK");
            throw;
        }
    }

    static int ahead(Connection& c, int span, const SpanResult& at, long long seq)
    {
        return static_cast<int>(
            c.exec(ahead_query(span), {{number(at.score)}, {number(at.frame)}, {number(seq)}}).integer(0, 0));
    }

    ConnectionPool<Connection> pool_;
    std::mutex migrate_mutex_;
    // Atomic because connected() reads it before taking the mutex.
    std::atomic<bool> migrated_{false};
};

}  // namespace

std::unique_ptr<Storage> open_postgres(const std::string& address, int connections, Unreachable unreachable)
{
    return std::make_unique<PostgresStorage>(address, connections, unreachable);
}
