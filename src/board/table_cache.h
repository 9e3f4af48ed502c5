#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "board/storage.h"

// The tables' pages as last read, kept for a second: readers far outnumber sendings, and a page
// costs the database a count and a scan. One reader at a time reads a page again; the others
// meanwhile get it as last read. A change made through this board makes the next reader read
// again; one made by another board on the same database, or by the operator's hide, is seen
// within the second.
class CachedStorage final : public Storage {
public:
    using Clock = std::chrono::steady_clock;
    explicit CachedStorage(std::unique_ptr<Storage> inner) : inner_(std::move(inner)) {}

    bool add(const NewEntry& fresh, Entry& entry) override;
    Ranks ranks(const Entry& entry) override { return inner_->ranks(entry); }
    TablePage table(int span, long page) override;
    bool replay(const std::string& id, std::string& bytes) override { return inner_->replay(id, bytes); }
    TakeDown take_down(const std::string& id, const std::string& token_hash) override;
    bool set_hidden(const std::string& id, bool hidden) override;

private:
    void forget();

    struct Kept {
        Clock::time_point read_at;
        TablePage page;
        bool reading = false;  // a reader is reading it again
    };
    std::unique_ptr<Storage> inner_;
    std::mutex mutex_;
    std::map<std::pair<int, long>, Kept> kept_;
};
