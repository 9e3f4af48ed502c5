/*
 * Draws tokens from the kernel and gives the hash that stands for one.
 */
#include "board/tokens.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "board/digest.h"

std::string new_token()
{
    unsigned char bytes[32];
    std::size_t got = 0;
    // An interrupted call is repeated and a short one continued where it stopped.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("no random bytes for a token");
        got += static_cast<std::size_t>(n);
    }
    return hex(bytes, sizeof bytes);
}

// Hashes the 64 digits as text, not the 32 bytes they spell.
std::string token_hash(const std::string& token)
{
    return sha256_hex(token.data(), token.size());
}
