// The session file over arbitrary values: each value it writes reads back
// exactly by the environment.d quoting rules (\\, \", $$ inside double
// quotes), and each one it leaves out has its reason.
#include <string>

#include "core/internal.hpp"
#include "core/session_file.hpp"
#include "fuzz_support.hpp"

namespace {

// Reads one NAME="..." line back as environment.d would.
bool read_back(const std::string &line, std::string &name, std::string &value) {
    size_t eq = line.find("=\"");
    if (eq == std::string::npos || line.back() != '"') return false;
    name = line.substr(0, eq);
    value.clear();
    for (size_t i = eq + 2; i + 1 < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            if (i + 2 >= line.size()) return false;
            c = line[++i];
            if (c != '\\' && c != '"') return false;
        } else if (c == '$') {
            if (line[i + 1] != '$') return false;
            ++i;
        } else if (c == '"') {
            return false;  // an unescaped quote would end the value early
        }
        value += c;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string home = fuzz_dir();
    const std::string value = input_text(data, size);
    kv_list store;
    FUZZ_CHECK(store.push("FUZZ_VALUE", value.c_str(), "overlay") == 0);
    const op_context ctx = open_context("user");
    FUZZ_CHECK(emit_session(ctx, store) == 0);
    size_t len = 0;
    char *raw = env_read_file(ctx.session_file.get(), &len);
    FUZZ_CHECK(raw != nullptr);
    const std::string text(raw, len);
    env_free_string(raw);

    // The lines after the header's blank line are the variables.
    const size_t body = text.find("\n\n");
    FUZZ_CHECK(body != std::string::npos);
    const std::string vars = text.substr(body + 2);
    const char *reason = session_skip_reason(store.items[0]);
    if (reason != nullptr) {
        FUZZ_CHECK(vars.empty());
        return 0;
    }
    FUZZ_CHECK(!vars.empty() && vars.back() == '\n');
    std::string name, back;
    FUZZ_CHECK(read_back(vars.substr(0, vars.size() - 1), name, back));
    FUZZ_CHECK(name == "FUZZ_VALUE" && back == value);
    return 0;
}
