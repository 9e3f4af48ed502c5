#pragma once

// Makes every fallocate(2) of this process, and of what it executes, fail with `error` through a
// seccomp filter; every other system call goes through untouched, so the sanitizers' runtime
// works as before. False, with errno set, when the filter could not be installed.
bool refuse_fallocate(int error);
