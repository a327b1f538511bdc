// PATH entries that belong to an active virtual environment: an activated
// venv or conda environment puts its bin directory first on this process's
// PATH, and a PATH stored from it would keep that directory for every later
// shell.  Both hosts warn of such entries with the same finding.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The variable of this process's environment naming an active virtual
// environment that holds entry (VIRTUAL_ENV or CONDA_PREFIX; the directory
// itself or anything under it, trailing slashes of the variable ignored),
// or null.
const char *active_environment_holding(const std::string &entry);

struct environment_entry {
    size_t index;          // its place in the entries, from 0
    std::string entry;     // as the entries hold it
    const char *variable;  // "VIRTUAL_ENV" or "CONDA_PREFIX"
};

// The entries an active virtual environment holds, in their order, each
// text once (its first occurrence).
std::vector<environment_entry> active_environment_entries(const std::vector<std::string> &entries);
