#pragma once
#include <cstddef>

// The largest single request to operator new since the last call, for a test that must see a
// reader reserve no more than its input can hold. Linking this in replaces the global operator
// new of the whole test program; a request above a gigabyte is refused (std::bad_alloc), so a
// reader that trusts a count never touches the memory it asked for.
std::size_t largest_allocation_since_last_call();
