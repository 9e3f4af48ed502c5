/*
 * Lends connections to threads and takes them back without the borrower having to ask. Idle
 * connections wait in one list behind a mutex; lend() removes one, sleeping while the list is
 * empty, and wraps it in a Lent whose destructor returns it and wakes one waiter. A Lent refers to
 * its pool, so the pool must outlive every Lent.
 */
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// A fixed set of database connections lent out one at a time to the server's threads.
template <typename Connection>
class ConnectionPool {
public:
    void add(std::unique_ptr<Connection> connection)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(connection));
    }

    class Lent {
    public:
        Lent(ConnectionPool& pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
        // The moved-from Lent is left holding null, so its destructor returns nothing and the
        // connection goes back once.
        Lent(Lent&& o) noexcept : pool_(o.pool_), c_(std::move(o.c_)) {}
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        ~Lent()
        {
            if (c_)
                pool_.give_back(std::move(c_));
        }
        Connection& operator*() { return *c_; }
        Connection* operator->() { return c_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> c_;
    };

    Lent lend()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return !free_.empty(); });
        // Taken from the back: the connection returned last is lent first.
        std::unique_ptr<Connection> c = std::move(free_.back());
        free_.pop_back();
        return Lent(*this, std::move(c));
    }

private:
    void give_back(std::unique_ptr<Connection> c)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(std::move(c));
        }
        // Notified after the lock is released, so the woken thread need not wait for this one to
        // let go of it.
        returned_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> free_;
};
