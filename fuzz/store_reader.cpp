// The store and backup reader on arbitrary text, with a write/read round
// trip of whatever it accepts.
#include <cstring>

#include "core/internal.hpp"
#include "core/json.hpp"
#include "core/store.hpp"
#include "fuzz_support.hpp"

// Reads the input with json_read_vars_document, which must either fail and leave no variables or
// give records that vars_to_json writes and a second read returns unchanged, in the same order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text = input_text(data, size);  // parsed in place
    vars_document doc;
    status r = json_read_vars_document(&text[0], "overlay", doc);
    FUZZ_CHECK(r != status::out_of_memory);
    if (r != status::ok) {
        FUZZ_CHECK(doc.vars.count == 0);
        return 0;
    }
    // Text without a vars array can still be accepted, as zero records; written out, it must read
    // back with an array.
    if (!doc.vars_is_array) FUZZ_CHECK(doc.vars.count == 0);
    size_t len = 0;
    owned_str written(vars_to_json(doc.vars.items, doc.vars.count, nullptr, &len));
    // A length beyond strlen would mean a raw NUL inside the JSON, cutting short the read below.
    FUZZ_CHECK(written != nullptr && std::strlen(written.get()) == len);
    vars_document back;
    FUZZ_CHECK(json_read_vars_document(written.get(), "overlay", back) == status::ok);
    FUZZ_CHECK(back.vars_is_array && back.vars.count == doc.vars.count);
    for (size_t i = 0; i < doc.vars.count; ++i) {
        FUZZ_CHECK(std::strcmp(back.vars.items[i].name, doc.vars.items[i].name) == 0);
        FUZZ_CHECK(std::strcmp(back.vars.items[i].value, doc.vars.items[i].value) == 0);
    }
    return 0;
}
