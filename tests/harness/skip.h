#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// WOBBLEBOOM_NO_SKIP=1 (set in CI, which runs as root) turns the skips of cases that need root,
// a device node or a mount into failures: ctest counts a skip as a pass, and a CI run that
// silently stopped testing them would stay green.
inline bool skips_are_failures()
{
    const char* value = std::getenv("WOBBLEBOOM_NO_SKIP");
    return value && std::strcmp(value, "1") == 0;
}

// Skips the test with the reason, or fails it with the reason when skips are failures.
#define SKIP_OR_FAIL(why)                                                                   \
    if (skips_are_failures())                                                               \
        GTEST_FAIL() << "WOBBLEBOOM_NO_SKIP=1 and the case cannot run: " << (why);          \
    else                                                                                    \
        GTEST_SKIP() << (why)
