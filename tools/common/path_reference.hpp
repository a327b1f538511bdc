// The inherited PATH as the hosts see it in the library's documents: a
// stored PATH entry "$PATH" or "${PATH}" stands for the PATH the loading
// shell or session already has.
#pragma once

#include <string>
#include <vector>

// True when a PATH entry is "$PATH" or "${PATH}".
bool is_path_reference(const std::string &entry);

// True when one entry of a PATH value is such a reference.
bool holds_path_reference(const std::string &path, char separator);

// True when a preview document (env_apply_preview) has PATH go from none
// stored, or a stored one that holds a reference, to one that holds none:
// the change stores the whole PATH, and stops inheriting.
bool stores_whole_path(const char *json, char separator);

// The entries of a PATH value with each reference replaced by inherited.
std::vector<std::string> expand_path_references(const std::string &path, char separator,
                                                const std::vector<std::string> &inherited);
