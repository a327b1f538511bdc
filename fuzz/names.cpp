// Name rules against a reference written from their description.
#include <cctype>
#include <cstring>
#include <string>

#include "fuzz_support.hpp"
#include "tarnwick_env.h"

namespace {
// Returns the expected error text, or null for a valid name. The order of the tests matters
// because messages are compared exactly: "a;b=c" breaks two rules and must report '='.
const char *reference_message(const std::string &n) {
    if (n.empty()) return "empty or NULL variable name";
    if (n.find('=') != std::string::npos) return "illegal character '=' in variable name";
    if (n.find(';') != std::string::npos) return "illegal character ';' in variable name";
    // Unsigned, so that bytes from 0x80 up are not negative and mistaken for control characters.
    for (unsigned char c : n)
        if (c < 0x20) return "control character in variable name";
    return nullptr;
}
// Reduces a comparison result to -1, 0 or 1, as only its sign is compared.
int sign(int v) {
    return (v > 0) - (v < 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text = input_text(data, size);
    // "PATHpath" gives "PATH" and "path"; with an odd length the second half is one byte longer.
    const size_t half = text.size() / 2;
    const std::string a = text.substr(0, half), b = text.substr(half);

    // A message left by an earlier input could otherwise fail the check that a valid name leaves
    // none.
    env_clear_error();
    const char *expected = reference_message(a);
    FUZZ_CHECK((env_validate_name(a.c_str()) == 0) == (expected == nullptr));
    FUZZ_CHECK(expected == nullptr ? env_last_error()[0] == '\0'
                                   : std::strcmp(env_last_error(), expected) == 0);

    // Swapping the arguments must flip the sign, and equal names must give 0 both ways.
    FUZZ_CHECK(sign(env_name_casecmp(a.c_str(), b.c_str())) ==
               -sign(env_name_casecmp(b.c_str(), a.c_str())));
    FUZZ_CHECK(env_name_casecmp(a.c_str(), a.c_str()) == 0);
    std::string upper = a;
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    FUZZ_CHECK(env_name_casecmp(a.c_str(), upper.c_str()) == 0);
    FUZZ_CHECK(env_name_is_protected(a.c_str()) == env_name_is_protected(upper.c_str()));
    FUZZ_CHECK(env_name_is_path(a.c_str()) == (env_name_casecmp(a.c_str(), "PATH") == 0));
    // Scope names match in any letter case: 1 for user, 2 for system, 0 for anything else.
    FUZZ_CHECK(env_valid_scope(a.c_str()) == (env_name_casecmp(a.c_str(), "user") == 0     ? 1
                                              : env_name_casecmp(a.c_str(), "system") == 0 ? 2
                                                                                           : 0));
    return 0;
}
