// The .env reader on arbitrary text, and on values written back as a .env
// file: a result is always a JSON array of "set" edits, each a name the
// library accepts, once however it is spelt, a refusal names a line of the
// text, and every value written in any
// of the three forms comes back byte for byte.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/dotenv.hpp"
#include "fuzz_support.hpp"
#include "tarnwick_env.h"
#include "util/ascii.hpp"

namespace {

// The values of a result, in order; a refusal gives none.
std::vector<std::string> read_values(const std::string &text, bool *refused) {
    std::vector<std::string> values;
    char *json = dotenv_changes(text.c_str());
    *refused = json == nullptr;
    if (json == nullptr) {
        const char *message = env_last_error();
        FUZZ_CHECK(std::strncmp(message, "line ", 5) == 0);
        const size_t line = std::strtoul(message + 5, nullptr, 10);
        // A session file counts a lone CR as a line end too.
        const size_t ends =
            std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
        FUZZ_CHECK(line >= 1 && line <= ends + 1);
        return values;
    }
    rapidjson::Document d;
    d.Parse(json);
    env_free_string(json);
    FUZZ_CHECK(!d.HasParseError() && d.IsArray());
    // Names as the store compares them: one spelling of each.
    const auto casecmp = [](const std::string &a, const std::string &b) {
        return env_name_casecmp(a.c_str(), b.c_str()) < 0;
    };
    std::set<std::string, decltype(casecmp)> names(casecmp);
    for (const auto &e : d.GetArray()) {
        FUZZ_CHECK(e.IsObject() && e.MemberCount() == 3 && e["op"] == "set");
        FUZZ_CHECK(e["name"].IsString() && e["value"].IsString());
        FUZZ_CHECK(env_validate_name(e["name"].GetString()) == 0);
        FUZZ_CHECK(names.insert(e["name"].GetString()).second);
        values.emplace_back(e["value"].GetString(), e["value"].GetStringLength());
    }
    return values;
}

// A value as the right side of an assignment: unquoted when it reads back
// as it is, single-quoted when it holds no quote or CR, else double-quoted
// with its specials escaped (line feeds raw or as \n by turns).
std::string written(const std::string &v, size_t i) {
    const bool plain = v.find_first_of("\n\r'\"") == std::string::npos &&
                       (v.empty() || (!is_blank(v.front()) && !is_blank(v.back()))) &&
                       v.find(" #") == std::string::npos && v.find("\t#") == std::string::npos;
    if (plain && i % 3 == 0) return v;
    if (v.find_first_of("'\r") == std::string::npos && i % 3 == 1) return "'" + v + "'";
    std::string out = "\"";
    for (char c : v) {
        if (c == '\\' || c == '"' || c == '$') out += '\\';
        if (c == '\r')
            out += "\\r";
        else if (c == '\n' && i % 2 == 0)
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    bool refused = false;
    read_values(input_text(data, size), &refused);

    // The pieces between NULs as values of a .env file.
    std::vector<std::string> values;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (size_t start = 0; start <= size && values.size() < 64;) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = size;
        values.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += i % 4 == 2 ? "# a comment\n" : "";
        text += (i % 5 == 1 ? "export V" : "V") + std::to_string(i) + "=" + written(values[i], i);
        text += i % 3 == 2 ? " # after\r\n" : "\n";
    }
    FUZZ_CHECK(read_values(text, &refused) == values && !refused);
    return 0;
}
