/*
 * Plays the game at random for a set time, then checks that it quits cleanly, that its table file
 * has the expected content and that its output is as expected. The test loop takes a picture,
 * look_at sorts it into a mode while updating the tallies, and step turns that mode and a random
 * roll into keys or mouse input. Hunts and sprees aim with the same picture readers and share
 * cannon_centre, an estimate of where the cannon stands. The tallies count changes between looks,
 * so they depend on look_at being called often.
 */
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "x11_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double env_number(const char* name, double fallback)
{
    // An unset or empty variable gives the fallback; text that is not a number gives 0, because
    // atof reports no error.
    const char* value = std::getenv(name);
    return value && *value ? std::atof(value) : fallback;
}

bool attract_shown(const Picture& p)
{
    return look::credits_shown(p) || look::instructions_shown(p) || look::hall_of_fame_shown(p);
}

// In "SCORE 00120  LEVEL  1" the level starts at index 19, and atoi skips the space that pads a
// single digit. A status shorter than 19 characters makes substr throw.
int level_of(const std::string& status) { return std::atoi(status.substr(19).c_str()); }

// Random but seeded input across the attract mode and play, for WOBBLEBOOM_SOAK_SECONDS
// (120 by default) with the seed WOBBLEBOOM_SOAK_SEED. ESC is pressed only when the play field
// shows, so the game ends only at the end of the run.
class Soak : public X11Game {
protected:
    void SetUp() override
    {
        X11Game::SetUp();
        quit_log = logs.file("quit.log");
    }
    ScratchDir logs;
    std::mt19937 rng;
    int games = 0, bursts = 0, escapes = 0, hunts = 0, wrecks = 0, max_level = 1;
    // What the previous look saw, so that an event lasting over several looks is counted once.
    bool in_game = false, in_burst = false, cannon_gone = false;
    Clock::time_point game_start;

    // Both ends of the distribution are inclusive, so this gives 0 to n - 1, and n must be at
    // least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    // What the screen shows now, tallied.
    enum Mode { ATTRACT, PLAY, OTHER };
    // Not a pure query: it moves the counters and flags on, so a second call on the same picture
    // adds nothing. A picture that is neither play nor attract leaves in_game as it was, so a game
    // hidden for a moment is not counted twice.
    Mode look_at(const Picture& p)
    {
        Rgb background = look::background(p);
        bool burst = look::burst_shown(p, background);
        if (burst && !in_burst)
            ++bursts;
        in_burst = burst;
        std::string status = look::read_status(p, background);
        if (status.substr(0, 6) == "SCORE ") {
            if (!in_game) {
                ++games;
                game_start = Clock::now();
            }
            in_game = true;
            // A wrecked cannon is neither drawn nor moved for 128 frames.
            bool gone = !burst && !look::find_cannon(p, background);
            // A missing cannon is not judged during a burst, and a wreck counts at the first look
            // without it, not again until the cannon has been seen.
            if (gone && !cannon_gone)
                ++wrecks;
            cannon_gone = gone;
            if (status.find('?') == std::string::npos)
                max_level = std::max(max_level, level_of(status));
            return PLAY;
        }
        if (attract_shown(p)) {
            in_game = false;
            cannon_centre = 320;
            return ATTRACT;
        }
        return OTHER;
    }

    void hold(const std::string& key, double seconds, bool until_burst)
    {
        x->key_down(key);
        // With until_burst false the condition never holds, so the key stays down for the full
        // time and nothing is tallied. Otherwise the wait ends at the first look that is not PLAY.
        wait_for(seconds, [&](const Picture& p) { return until_burst && look_at(p) != PLAY; });
        x->key_up(key);
    }

    // Where the pointer last sent the cannon (roughly: keys move it too).
    int cannon_centre = 320;

    // Picks a weight to shoot: the lowest one still high enough to be shot before it comes
    // down, whose column the cannon can reach without passing under a weight about to land on
    // it. -1 when there is none.
    int choose_target(const Picture& p, bool any)
    {
        Rgb background = look::background(p);
        std::vector<int> low(18);
        for (int i = 0; i < 18; ++i)
            low[static_cast<size_t>(i)] = look::lowest_weight_y(p, i, background);
        // Checks the whole path, not just the goal: going from 320 to 100 covers 60 to 360, and
        // one weight at y 230 or lower on the screen within that span rules the target out.
        auto safe = [&](int centre) {
            int from = std::min(centre, cannon_centre) - 40, to = std::max(centre, cannon_centre) + 40;
            for (int i = 0; i < 18; ++i) {
                int column = look::hook_x(i) + 12;
                if (low[static_cast<size_t>(i)] >= 230 && column >= from && column <= to)
                    return false;
            }
            return true;
        };
        std::vector<int> candidates;
        int best = -1;
        for (int i = 0; i < 18; ++i) {
            int y = low[static_cast<size_t>(i)];
            if (y < 0 || y >= 230 || !safe(look::hook_x(i) + 12))
                continue;
            candidates.push_back(i);
            // Larger y is further down, so this keeps the weight nearest the ground.
            if (best < 0 || y > low[static_cast<size_t>(best)])
                best = i;
        }
        if (any && !candidates.empty())
            return candidates[static_cast<size_t>(pick(static_cast<int>(candidates.size())))];
        return best;
    }

    // Steers the cannon with the pointer under a weight and fires; false when nothing was shot at.
    bool hunt(const Picture& p, bool any)
    {
        int target = choose_target(p, any);
        if (target < 0)
            return false;
        ++hunts;
        int centre = look::hook_x(target) + 12;
        x->move_to(centre, between(50, 470));
        cannon_centre = centre;
        // The result is not checked: after two seconds the click is sent wherever the cannon is.
        wait_for(2, [&](const Picture& s) {
            return bool(look::find_cannon(s, look::background(s), centre - 12, centre - 12));
        });
        x->click();
        return true;
    }

    // Shoots weight after weight, which is how a level gets cleared.
    void spree(Clock::time_point end)
    {
        // A spree lasts 10 to 30 seconds but never starts another shot after the end of the run.
        auto spree_end = std::min(end, Clock::now() + std::chrono::seconds(between(10, 30)));
        while (Clock::now() < spree_end) {
            Picture p = shot();
            if (!look::play_field_shown(p))
                return;
            if (hunt(p, false)) {
                usleep(200000);
            } else {
                // With nothing to aim at, going back to the middle keeps both sides within reach.
                x->move_to(320, 200);
                cannon_centre = 320;
                usleep(50000);
            }
        }
    }

    void harmless_key()
    {
        static const std::vector<std::string> keys = {"Up", "Down", "F4", "a", "Alt_L", "Shift_L", "Tab", "1"};
        x->tap(keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))]);
    }

    void step(Mode mode, const Picture& p, bool& blasted, Clock::time_point end)
    {
        // One roll from 0 to 99 picks the action through rising limits, so each branch's share is
        // the gap to the limit before it. During play the rolls 0 to 2 are taken by ESC, which
        // leaves 3 to 11, or 9 in 100, for a tap on an arrow.
        int roll = pick(100);
        // Leaving now and then starts the next game from the attract mode.
        if (mode == PLAY && (roll < 3 || Clock::now() - game_start > std::chrono::seconds(40))) {
            x->tap("Escape");
            ++escapes;
            ASSERT_TRUE(wait_for(3, look::credits_shown)) << "ESC in a game did not lead to the credits";
            // The wait above does not go through look_at, so the flag is cleared by hand for the
            // next game to be counted.
            in_game = false;
            return;
        }
        if (mode == OTHER) {
            usleep(100000);
        } else if (mode == PLAY && !blasted) {
            // Set before the hold, so the long press is forced once per run even if it times out
            // after 20 seconds.
            blasted = true;
            hold(pick(2) ? "Right" : "Left", 20, true);
        } else if (roll < 12) {
            x->tap(pick(2) ? "Right" : "Left");
        } else if (roll < 22) {
            hold(pick(2) ? "Right" : "Left", between(200, 2500) / 1000.0, false);
        } else if (roll < 36) {
            cannon_centre = between(0, 639);
            x->move_to(cannon_centre, between(0, 479));
        } else if (roll < 46) {
            x->click(pick(3) ? 1 : 3);
        } else if (roll < 56) {
            x->tap(pick(4) ? "space" : "Return");
        } else if (roll < 72) {
            // In the attract mode this roll does nothing, and the loop goes straight on to a new
            // picture.
            if (mode == PLAY)
                hunt(p, true);
        } else if (roll < 81) {
            if (mode == PLAY)
                spree(end);
        } else if (roll < 84) {
            harmless_key();
        } else if (roll < 86) {
            if (mode == PLAY)
                hold(pick(2) ? "Right" : "Left", 20, true);
        } else {
            usleep(static_cast<useconds_t>(between(0, 400)) * 1000);
        }
    }
};

TEST_F(Soak, RandomKeysAndMouseAcrossTheAttractModeAndPlayEndCleanly)
{
    double seconds = env_number("WOBBLEBOOM_SOAK_SECONDS", 120);
    // The seed is printed so that a run can be started again with the same random numbers; the
    // actions may still differ, as they also depend on what each look shows.
    auto seed = static_cast<unsigned>(env_number("WOBBLEBOOM_SOAK_SEED", 20240611));
    rng.seed(seed);
    std::cout << "soak: " << seconds << " s, seed " << seed << "\n";
    // Written before the game starts, for comparison with the file found after it exits.
    write_file(rc(), OWN_TABLE_FILE);
    ASSERT_NO_FATAL_FAILURE(start_to_credits());

    bool blasted = false;
    last = shot();
    auto end = Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    while (Clock::now() < end) {
        ASSERT_FALSE(game->exited()) << ended_by_itself();
        Picture p = shot();
        // A fatal failure inside step returns from step alone; this wrapper ends the test as well.
        ASSERT_NO_FATAL_FAILURE(step(look_at(p), p, blasted, end));
    }

    // Back to the attract mode, then ESC quits.
    ASSERT_TRUE(wait_for(10, [&](const Picture& p) { return look_at(p) != OTHER; }));
    if (look_at(last) == PLAY) {
        // The first ESC leaves the game for the credits, and the one below quits from there.
        x->tap("Escape");
        ASSERT_TRUE(wait_for(3, look::credits_shown));
    }
    x->tap("Escape");
    ASSERT_NO_FATAL_FAILURE(expect_clean_exit());
    EXPECT_EQ(game->err(), "");
    EXPECT_NE(quit_lines().find("ESC, on the titles\n"), std::string::npos) << quit_lines();
    EXPECT_EQ(read_file(rc()), OWN_TABLE_AS_WRITTEN);
    std::string out = game->out();
    // The set holds just the letters of "Right" and "Left" and the newline, so any other character
    // fails.
    EXPECT_EQ(out.find_first_not_of("RightLef\n"), std::string::npos) << "only trace lines on stdout";

    std::cout << "soak: " << games << " games, " << bursts << " bursts, " << escapes << " games left with ESC, "
              << hunts << " shots aimed, " << wrecks << " wrecks, highest level " << max_level << "\n";
    // The run must last long enough to see a game and a burst, so a very short
    // WOBBLEBOOM_SOAK_SECONDS fails here.
    EXPECT_GE(games, 1);
    EXPECT_GE(bursts, 1);
}

}  // namespace
