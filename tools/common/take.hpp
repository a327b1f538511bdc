// A text the library returned, copied and released; the empty string for
// none.
#pragma once

#include <string>

#include "tarnwick_env.h"

inline std::string take(char *text) {
    std::string s = text != nullptr ? text : "";
    env_free_string(text);
    return s;
}
