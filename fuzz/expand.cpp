// Value expansion against a small variable list taken from the input:
// "NAME=VALUE" lines, the last line being the value to expand.
#include <cstring>
#include <string>

#include "core/expand.hpp"
#include "core/internal.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text = input_text(data, size);
    kv_list vars;
    size_t start = 0, nl;
    while ((nl = text.find('\n', start)) != std::string::npos && vars.count < 16) {
        std::string line = text.substr(start, nl - start);
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            FUZZ_CHECK(vars.push(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(), "t") ==
                       0);
        start = nl + 1;
    }
    const std::string value = text.substr(start);
    string_index index(kv_name_key, true);
    for (size_t i = 0; i < vars.count; ++i) FUZZ_CHECK(index.add(vars.items, i));
    owned_str plain(expand_value(value.c_str(), vars.items, vars.count, nullptr));
    owned_str indexed(expand_value(value.c_str(), vars.items, vars.count, &index));
    FUZZ_CHECK(plain != nullptr && indexed != nullptr);
    FUZZ_CHECK(std::strcmp(plain.get(), indexed.get()) == 0);  // the index finds what a scan finds
    // Nothing that is not a reference can appear: with no variables the
    // result is never longer than the value.
    owned_str bare(expand_value(value.c_str(), nullptr, 0, nullptr));
    FUZZ_CHECK(bare != nullptr && std::strlen(bare.get()) <= value.size());
    return 0;
}
