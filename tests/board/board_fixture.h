#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board_process.h"
#include "harness/process.h"

// One board with its SQLite database in a scratch folder, for one test.
class BoardTest : public ::testing::Test {
protected:
    void start(std::vector<std::string> args = {})
    {
        // Given after the defaults, the test's own arguments win.
        args.insert(args.begin(), {"--database", database(), "--proofs", "2"});
        board = std::make_unique<BoardProcess>(args);
        client = board->client();
    }
    std::string database() const { return scratch.file("board.sqlite"); }
    // A board stopped at the end stops cleanly: a sanitizer's report or a leak fails the test.
    void TearDown() override
    {
        client.reset();
        if (!board)
            return;
        if (board->pid() > 0) {
            EXPECT_EQ(board->stop(), 0) << board->errors();
        }
        EXPECT_EQ(board->errors().find("Sanitizer"), std::string::npos) << board->errors();
    }

    ScratchDir scratch;
    std::unique_ptr<BoardProcess> board;
    std::unique_ptr<httplib::Client> client;
};
