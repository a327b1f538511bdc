// Fixtures of the benchmarks: a data directory on the real disk or on tmpfs,
// a process environment of a chosen size, a PATH of a chosen length and a
// store of a chosen number of variables.
#pragma once

#include <cstddef>
#include <string>

enum class media { disk = 0, tmpfs = 1 };

struct fixture_shape {
    int store_vars;
    int env_vars;
    int path_entries;
    media where;
};

// Builds (or reuses) the data directory for the shape, points HOME and
// XDG_DATA_HOME at it, and sets the process environment to env_vars
// variables with a PATH of path_entries entries.  Returns the store's path.
std::string prepare(const fixture_shape &shape, const char *scope = "user");

// A store-shaped document of n variables, as the library writes it.
std::string store_text(int n);

// The size in bytes of a file, or 0.
size_t file_size(const std::string &path);
