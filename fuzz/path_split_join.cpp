// PATH split and join: joining what was split gives back the text exactly,
// with one entry more than separators.
#include <algorithm>
#include <cstring>

#include "core/internal.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text = input_text(data, size);
    const char sep = size > 0 && data[0] != 0 ? static_cast<char>(data[0]) : ':';
    for (char s : {':', sep}) {
        path_list l;
        FUZZ_CHECK(path_split(text.c_str(), s, l) == 0);
        size_t seps = static_cast<size_t>(std::count(text.begin(), text.end(), s));
        FUZZ_CHECK(text.empty() ? l.count == 0 : l.count == seps + 1);
        owned_str joined(path_join(l.items, l.count, s));
        FUZZ_CHECK(joined != nullptr && text == joined.get());
    }
    return 0;
}
