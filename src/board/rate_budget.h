#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// Each sender's budget of sendings, in memory only: `per_minute` at once, one more back every
// 60/per_minute seconds. A sender is an IPv4 address or an IPv6 /64, the least one host holds.
class RateBudget {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateBudget(int per_minute) : per_minute_(per_minute) {}
    // Takes one sending from the sender's budget; when it is spent, false, with the seconds until
    // the next one in `retry_after`.
    bool take(const std::string& address, Clock::time_point now, int& retry_after);

private:
    struct Budget {
        double left;
        Clock::time_point at;
    };
    void forget_full(Clock::time_point now);

    int per_minute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Budget> senders_;
};

// The part of an address that names its sender.
std::string sender_of(const std::string& address);
