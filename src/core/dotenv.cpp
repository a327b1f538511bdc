// Reading a .env file into a changes document of "set" edits.
#include "dotenv.hpp"

#include "internal.hpp"

char *dotenv_changes(const char *) noexcept {
    env_set_error("not built yet");
    return nullptr;
}
