#pragma once

// Makes every fallocate(2), or fsync(2), of this process, and of what it executes, fail with
// `error` through a seccomp filter (a disk that refuses room while it has some, or fails to
// write back); every other system call goes through untouched, so the sanitizers' runtime works
// as before. False, with errno set, when the filter could not be installed.
bool refuse_fallocate(int error);
bool refuse_fsync(int error);
