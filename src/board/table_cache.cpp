/*
 * Keeps the table pages read from the inner storage and answers repeats from memory, while changes
 * go straight through and make the kept pages stale. One mutex guards the map and is never held
 * during a database call, so the map may change while a page is being read.
 */
#include "board/table_cache.h"

namespace {

constexpr auto KEPT_FOR = std::chrono::seconds(1);
constexpr std::size_t MAX_KEPT = 2048;

}  // namespace

bool CachedStorage::add(const NewEntry& fresh, Entry& entry)
{
    bool added = inner_->add(fresh, entry);
    if (added)
        forget();
    return added;
}

TakeDown CachedStorage::take_down(const std::string& id, const std::string& token_hash)
{
    TakeDown result = inner_->take_down(id, token_hash);
    if (result == TakeDown::TAKEN_DOWN)
        forget();
    return result;
}

bool CachedStorage::set_hidden(const std::string& id, bool hidden)
{
    bool found = inner_->set_hidden(id, hidden);
    forget();
    return found;
}

TablePage CachedStorage::table(int span, long page)
{
    auto key = std::make_pair(span, page);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = kept_.find(key);
        if (found != kept_.end()) {
            Kept& k = found->second;
            if (Clock::now() - k.read_at < KEPT_FOR || k.reading)
                return k.page;
            k.reading = true;
        }
    }
    // Read outside the lock: a slow database holds up only this reader.
    TablePage fresh;
    // Age counts from before the read: one that takes 300 ms leaves 700 ms of use.
    auto read_at = Clock::now();
    try {
        fresh = inner_->table(span, page);
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = kept_.find(key);
        // The page may be gone, cleared by a reader that found the map full.
        if (found != kept_.end())
            found->second.reading = false;
        throw;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.size() >= MAX_KEPT)
        kept_.clear();
    kept_[key] = {read_at, fresh, false};
    return fresh;
}

void CachedStorage::forget()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Pages are aged, not erased, so others can still be answered while one reader reads again.
    for (auto& k : kept_)
        k.second.read_at = Clock::time_point();
}
