#pragma once
#include <cstddef>

// A larger replay file is refused unread, by the game on every platform and by the page (whose
// contract.js states the same, held to this by the browser build): a day of mouse play takes
// less than a tenth of it.
constexpr std::size_t MAX_REPLAY_BYTES = 16u << 20;
