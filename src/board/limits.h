#pragma once
#include <cstddef>
#include <string>

// What the board takes from a stranger, and no more. Each refusal is one line for the player.
constexpr std::size_t MAX_BODY_BYTES = 65536;
constexpr int MAX_PLAY_FRAMES = 450000;  // two hours of 16 ms frames
constexpr int INITIALS_LENGTH = 3;
constexpr int PAGE_ENTRIES = 20;
constexpr long MAX_PAGE = 500;  // the best 10,000 of each table: a deeper page is a long scan
constexpr int SENDINGS_PER_MINUTE = 10;
constexpr std::size_t MAX_HEADER_BYTES = 8192;
constexpr std::size_t MAX_HEADERS = 64;
constexpr int READ_TIMEOUT_SECONDS = 5;
constexpr int WRITE_TIMEOUT_SECONDS = 5;
constexpr int KEEP_ALIVE_SECONDS = 5;
constexpr int KEEP_ALIVE_REQUESTS = 100;

extern const char* const TOO_LARGE;
extern const char* const TOO_LONG;
extern const char* const BAD_INITIALS;

// The initials as the hall-of-fame screen draws them: exactly three of A-Z and 0-9.
bool valid_initials(const std::string& initials);
// A replay's recorded length within the board's limit.
bool within_play_limit(int frames);
