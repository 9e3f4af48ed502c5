#pragma once
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// cpp-httplib's connections served by `threads` threads, with at most `waiting` more accepted
// and waiting: past that the board accepts no more until one ends, and the rest wait in the
// kernel's backlog. The queue's enqueue returns void in cpp-httplib 0.11 and bool from 0.15 on.
class ConnectionQueue final : public httplib::TaskQueue {
    using Enqueued = decltype(std::declval<httplib::TaskQueue&>().enqueue(std::function<void()>()));

public:
    ConnectionQueue(int threads, int waiting) : waiting_(static_cast<std::size_t>(waiting))
    {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { serve(); });
    }
    ~ConnectionQueue() override = default;

    Enqueued enqueue(std::function<void()> fn) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            room_.wait(lock, [this] { return jobs_.size() < waiting_ || stopping_; });
            jobs_.push_back(std::move(fn));
        }
        work_.notify_one();
        // Taken: true where the queue answers, a void expression where it does not.
        return static_cast<Enqueued>(true);
    }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        room_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

private:
    void serve()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
                if (jobs_.empty())
                    return;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            room_.notify_one();
            fn();
        }
    }

    std::size_t waiting_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
};
