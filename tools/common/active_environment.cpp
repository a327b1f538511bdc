// Finding the PATH entries of an active virtual environment.
#include "active_environment.hpp"

#include <cstdlib>
#include <unordered_set>

const char *active_environment_holding(const std::string &entry) {
    for (const char *var : {"VIRTUAL_ENV", "CONDA_PREFIX"}) {
        const char *value = std::getenv(var);
        std::string root = value != nullptr ? value : "";
        while (!root.empty() && root.back() == '/') root.pop_back();
        // Also reached by a variable of "/", trimmed to nothing: as a root it would hold every
        // absolute path.
        if (root.empty()) continue;
        // The slash keeps the match to whole names: "/opt/v" holds "/opt/v/bin" but not
        // "/opt/v2/bin".
        if (entry == root || entry.rfind(root + "/", 0) == 0) return var;
    }
    return nullptr;
}

std::vector<environment_entry> active_environment_entries(const std::vector<std::string> &entries) {
    std::vector<environment_entry> found;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        // i still counts repeats, so index is the place in the list as given.
        if (!seen.insert(entries[i]).second) continue;
        if (const char *var = active_environment_holding(entries[i]))
            found.push_back({i, entries[i], var});
    }
    return found;
}
