/*
 * Takes one sent game from raw bytes to a stored entry and the JSON answer. The checks run from
 * cheap to costly: initials and size, decoding, length, the sender's budget, and then the proof.
 * The first that fails ends the sending with its own status. What is stored comes from the proof's
 * results, not from figures claimed by the sender.
 */
#include "board/sending.h"

#include <cstdio>

#include "board/digest.h"
#include "board/json.h"
#include "board/limits.h"
#include "board/tokens.h"
#include "replay/replay_file.h"

namespace {

constexpr int BUSY_RETRY_SECONDS = 5;
constexpr int AWAY_RETRY_SECONDS = 10;

Answer refuse(int status, const std::string& line, int retry_after = 0)
{
    return {status, error_json(line), retry_after};
}

std::string day(std::time_t now)
{
    // The day is taken in UTC, so it does not depend on the server's time zone.
    std::tm t{};
    gmtime_r(&now, &t);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &t);
    return text;
}

}  // namespace

Answer send_game(Storage& storage, ProofPool& proofs, RateBudget& budget, const Sending& sending)
{
    const std::string& initials = sending.initials;
    const std::string& bytes = sending.bytes;
    if (!valid_initials(initials))
        return refuse(400, BAD_INITIALS);
    if (bytes.size() > MAX_BODY_BYTES)
        return refuse(413, TOO_LARGE);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Replay replay;
    std::string why;
    if (!decode_replay(data, bytes.size(), replay, why))
        return refuse(400, "this game cannot be played back: " + why);
    // Before the proof, which would play all of it.
    if (!within_play_limit(replay.frames))
        return refuse(400, TOO_LONG);
    int retry_after = 0;
    // `retry_after` is written only when the budget is spent.
    if (!budget.take(sending.sender, RateBudget::Clock::now(), retry_after))
        return refuse(429, "this address has sent games enough for a minute; send it again in a moment", retry_after);
    Proof proof;
    switch (proofs.prove(bytes, proof)) {
    case ProofPool::Outcome::QUEUE_FULL:
        return refuse(503, "the board is busy playing other games back; send it again in a moment", BUSY_RETRY_SECONDS);
    case ProofPool::Outcome::WORKER_LOST:
        return refuse(500, "the board could not play this game back");
    case ProofPool::Outcome::PROVED:
        break;
    }
    if (!proof.exact)
        return refuse(400, "this game does not play back as it was recorded: " + proof.why);

    NewEntry fresh;
    fresh.bytes_hash = sha256_hex(bytes.data(), bytes.size());
    // The id is the start of the hash, so the same bytes get the same id; its 16 digits are the
    // length valid_id asks for.
    fresh.entry.id = fresh.bytes_hash.substr(0, 16);
    fresh.entry.initials = initials;
    fresh.entry.sent = day(std::time(nullptr));
    fresh.entry.frames = proof.frames;
    fresh.entry.three_minutes = {proof.three_minutes.score, proof.three_minutes.frame};
    fresh.entry.ten_minutes = {proof.ten_minutes.score, proof.ten_minutes.frame};
    fresh.score = proof.score;
    fresh.level = proof.level;
    fresh.replay = bytes;
    // Only the token's hash goes to the storage, so the answer below is the one place the token
    // itself is given out.
    std::string token = new_token();
    fresh.token_hash = token_hash(token);
    try {
        Entry entry;
        // For bytes already on the board, `entry` comes back as the stored one. The answer is then
        // 200 with an empty token, so sending someone's replay again gives no power to take it
        // down.
        bool added = storage.add(fresh, entry);
        // Ranks need the seq that the database gave the entry, so they can only be asked for after
        // add.
        Ranks ranks = storage.ranks(entry);
        return {added ? 201 : 200, sent_json(entry, ranks, added ? token : ""), 0};
    } catch (const StorageAway& e) {
        std::fprintf(stderr, "wobbleboom-board: %s\n", e.what());
        return refuse(503, "the board cannot keep games just now; send it again later", AWAY_RETRY_SECONDS);
    }
}
