// The reach report over arbitrary start-up and environment.d files: the
// first half of the input is ~/.bashrc, the rest an environment.d *.conf.
// The report is always whole JSON, and what it says holds together.
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "fuzz_support.hpp"
#include "tarnwick_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string home = fuzz_dir();
    static const bool ready = [] {
        mkdir((home + "/.config").c_str(), 0700);
        mkdir((home + "/.config/environment.d").c_str(), 0700);
        return env_set("user", "FUZZ_STORED", "1") == 1;
    }();
    FUZZ_CHECK(ready);
    write_input(home + "/.bashrc", data, size / 2);
    write_input(home + "/.config/environment.d/50-fuzz.conf", data + size / 2, size - size / 2);

    char *text = env_reach("user");
    FUZZ_CHECK(text != nullptr);
    rapidjson::Document d;
    d.Parse(text);
    FUZZ_CHECK(!d.HasParseError() && d.IsObject());
    FUZZ_CHECK(d["private"].IsInt());
    for (const auto &l : d["loaders"].GetArray()) {
        const bool loads = l["loads"].GetInt() == 1;
        FUZZ_CHECK(loads == l["file"].IsString());
        FUZZ_CHECK(l["line"].GetInt() >= 0);
        FUZZ_CHECK(l["path_dropped"].IsArray() && (loads || l["path_dropped"].Empty()));
    }
    bool stored_seen = false;
    for (const auto &v : d["vars"].GetArray()) {
        const bool stored = v["stored"].GetInt() == 1;
        stored_seen = stored_seen || std::strcmp(v["name"].GetString(), "FUZZ_STORED") == 0;
        FUZZ_CHECK(stored || !v["assigned"].Empty());
        FUZZ_CHECK(stored || v["overridden"].Empty());
        for (const auto &a : v["assigned"].GetArray()) FUZZ_CHECK(a["line"].GetInt() >= 1);
    }
    FUZZ_CHECK(stored_seen);
    env_free_string(text);
    return 0;
}
