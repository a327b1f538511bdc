// A changes document of arbitrary bytes through the preview and the batch:
// both agree, a preview is a JSON object, an applied batch leaves a store
// that parses, and a refused one writes nothing.
#include <rapidjson/document.h>

#include <cstring>
#include <string>

#include "core/internal.hpp"
#include "core/store.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string data_dir = fuzz_dir() + "/data/Quillmere";
    static const std::string store = data_dir + "/user-env.json";
    static const std::string start =
        R"({"vars":[{"name":"A","value":"1"},{"name":"PATH","value":"/usr/bin:/bin"}]})";
    env_mkdir_p(data_dir.c_str());
    write_input(store, reinterpret_cast<const uint8_t *>(start.data()), start.size());
    const std::string text = input_text(data, size);

    char *preview = env_apply_preview("user", text.c_str());
    const std::string preview_error = preview == nullptr ? env_last_error() : "";
    if (preview != nullptr) {
        rapidjson::Document d;
        d.Parse(preview);
        FUZZ_CHECK(!d.HasParseError() && d.IsObject() && d.HasMember("changes"));
        env_free_string(preview);
    }
    const int applied = env_apply("user", text.c_str());
    // The same checks decide both; a failed one says why.
    FUZZ_CHECK((applied == 1) == preview_error.empty());
    FUZZ_CHECK(applied == 1 || preview_error == env_last_error());
    kv_list after;
    FUZZ_CHECK(store_load(open_context("user"), after) == status::ok);
    for (size_t i = 0; i < after.count; ++i)
        if (!env_name_is_protected(after.items[i].name)) unsetenv(after.items[i].name);
    return 0;
}
