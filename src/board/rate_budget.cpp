/*
 * Keeps a token bucket for each sender. An address is reduced to a map key, its bucket is refilled
 * for the time since it was last used, and one token is spent if a whole one is there. No timer
 * runs: refill is worked out from the caller's `now` at each call.
 */
#include "board/rate_budget.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstring>

namespace {

// Past this many senders, those whose budget is whole again are forgotten first.
constexpr std::size_t MAX_SENDERS = 100000;

}  // namespace

std::string sender_of(const std::string& address)
{
    in6_addr six;
    if (inet_pton(AF_INET6, address.c_str(), &six) == 1) {
        static const unsigned char MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        // An IPv4 address written in its IPv6-mapped form gives the same four-byte key as the
        // plain form, so it has one budget either way.
        if (std::memcmp(six.s6_addr, MAPPED, sizeof MAPPED) == 0)
            return std::string(reinterpret_cast<const char*>(six.s6_addr + 12), 4);
        return std::string(reinterpret_cast<const char*>(six.s6_addr), 8);
    }
    in_addr four;
    if (inet_pton(AF_INET, address.c_str(), &four) == 1)
        return std::string(reinterpret_cast<const char*>(&four), 4);
    return address;
}

bool RateBudget::take(const std::string& address, Clock::time_point now, int& retry_after)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (senders_.size() >= MAX_SENDERS)
        forget_full(now);
    const double per_second = per_minute_ / 60.0;
    auto found = senders_.find(sender_of(address));
    if (found == senders_.end())
        found = senders_.emplace(sender_of(address), Budget{static_cast<double>(per_minute_), now}).first;
    Budget& b = found->second;
    double seconds = std::chrono::duration<double>(now - b.at).count();
    // The cap stops idle time from piling up: at 6 a minute, 25 seconds give back 2.5, but never
    // past 6.
    b.left = std::fmin(per_minute_, b.left + seconds * per_second);
    b.at = now;
    if (b.left >= 1) {
        b.left -= 1;
        return true;
    }
    // With 6 a minute and 0.25 left, 0.75 / 0.1 is 7.5, rounded up to 8 so that a whole token is
    // there by then.
    retry_after = static_cast<int>(std::ceil((1 - b.left) / per_second));
    return false;
}

// Runs with mutex_ already held by take; locking it again here would deadlock.
void RateBudget::forget_full(Clock::time_point now)
{
    const double per_second = per_minute_ / 60.0;
    for (auto i = senders_.begin(); i != senders_.end();) {
        double seconds = std::chrono::duration<double>(now - i->second.at).count();
        if (i->second.left + seconds * per_second >= per_minute_)
            i = senders_.erase(i);
        else
            ++i;
    }
    // Every sender still spending: the oldest half would have to go; start afresh rather than grow.
    if (senders_.size() >= MAX_SENDERS)
        senders_.clear();
}
