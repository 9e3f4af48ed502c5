#pragma once
#include <string>
#include <vector>

// The origins given with --allow-origin, matched exactly (scheme, host and port): a page of any
// other origin gets no Access-Control-Allow-Origin, and its browser keeps the answer from it.
bool origin_allowed(const std::vector<std::string>& allowed, const std::string& origin);
