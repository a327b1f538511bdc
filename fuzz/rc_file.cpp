// Start-up file scanner on arbitrary ~/.bashrc and ~/.profile bytes.
#include <cstring>

#include "fuzz_support.hpp"
#include "tarnwick_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The first call of fuzz_dir also sets HOME to this directory, so it has to run before the
    // scan.
    static const std::string home = fuzz_dir();
    // The first half goes to .bashrc and the rest to .profile.
    write_input(home + "/.bashrc", data, size / 2);
    // Five bytes split into two for .bashrc and three for .profile.
    write_input(home + "/.profile", data + size / 2, size - size / 2);
    char **entries = nullptr, **labels = nullptr;
    size_t count = 0;
    FUZZ_CHECK(env_plat_rc_path_extras(&entries, &labels, &count) == 0);
    for (size_t i = 0; i < count; ++i) {
        // Each entry is a single non-empty PATH element, already split at the colons.
        FUZZ_CHECK(entries[i][0] != '\0' && std::strchr(entries[i], ':') == nullptr);
        FUZZ_CHECK(std::strcmp(entries[i], "$PATH") != 0 &&
                   std::strcmp(entries[i], "${PATH}") != 0);
        FUZZ_CHECK(std::strlen(entries[i]) <= 4095);
        FUZZ_CHECK(std::strcmp(labels[i], "bashrc") == 0 || std::strcmp(labels[i], "profile") == 0);
        env_free_string(entries[i]);
        env_free_string(labels[i]);
    }
    // The caller owns both arrays as well as each string in them, so the strings are freed first.
    env_free_string(entries);
    env_free_string(labels);
    return 0;
}
