// What ~/.profile puts in front of PATH, from the reach report's record of
// its PATH assignments: the entries a login shell has first, which the PATH
// page lists before the scope's own.
#pragma once

#include <string>
#include <vector>

// The entries home's ~/.profile prepends, in the order a login shell has
// them after reading it, from env_reach's document (its "vars" → PATH →
// "assigned"); none when it does not parse.
std::vector<std::string> login_prepends(const std::string &reach_json, const std::string &home);
