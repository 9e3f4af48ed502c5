#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The desktop's one writer and one reader of files, each at a name in an open folder (AT_FDCWD
// for the working one).
enum class Reach {
    // Only a plain file of the player's is read or replaced; a link, a device, a FIFO, a folder
    // or anything of another user's stays as it is, unread.
    OURS_ONLY,
    // As opening the name would: links are followed, a device or FIFO is written into, and a
    // file that cannot be replaced without a change elsewhere (other names, another owner, a
    // folder the player may not write, a mount) is written in place.
    AS_OPENING_WOULD,
};

// The whole of `bytes` or nothing: a temporary file beside the name, its room taken before the
// first byte, synced and renamed over the name, so that a failure on the way (a full disk, a
// size limit, a refused sync) leaves the old file whole and no other file behind. A write in
// place takes its room first as well. False when the new content is not safely there.
bool write_whole(int folder, const char* name, const std::vector<std::uint8_t>& bytes, Reach reach);

// The whole file when it is plain and at most `limit` bytes (a FIFO or a device could hold the
// game forever); else false, and `why`, when given, says why in one line.
bool read_bounded(int folder, const char* name, std::size_t limit, Reach reach, std::vector<std::uint8_t>& bytes,
                  std::string* why = nullptr);
