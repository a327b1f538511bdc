// /etc/environment reader on arbitrary file bytes.
#include <cstring>

#include "core/internal.hpp"
#include "fuzz_support.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"

// No input may be refused: whatever the bytes, parsing reports ok and the entries it yields keep
// the limits checked below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzz_dir() + "/etc-environment";
    write_input(path, data, size);
    // Must come before the parse, which would otherwise not read the input file.
    set_etc_environment_path(path.c_str());
    kv_list l;
    char why[256];
    FUZZ_CHECK(parse_etc_environment(l, why, sizeof why) == status::ok);
    for (size_t i = 0; i < l.count; ++i) {
        size_t name_len = std::strlen(l.items[i].name);
        // Lengths exclude the terminating NUL, so a 255-byte name passes and a 256-byte one fails.
        FUZZ_CHECK(name_len >= 1 && name_len <= 255);
        FUZZ_CHECK(std::strlen(l.items[i].value) <= 4095);
        FUZZ_CHECK(std::strcmp(l.items[i].source, "etc-environment") == 0);
    }
    return 0;
}
