// The changes documents of env_apply and env_apply_preview, decoded into
// the edits of the change road: each element's "op" and the members it
// takes, with the messages of a malformed document.  The JSON is read by
// json_read_changes (json.cpp); nothing here knows the JSON library.
#include "changes_doc.hpp"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A member that must be a string: its text, or null with the message.
const char *string_member(const json_change_member &m, const char *key, size_t position) noexcept {
    if (m.what == json_change_member::kind::string) return m.text.get();
    env_set_error("change %zu: \"%s\" must be a string", position + 1, key);
    return nullptr;
}

// A JSON number with neither fraction nor exponent, clamped to int32: an
// index past the end appends or moves to the end either way.
bool integer_of(const json_change_member &m, int32_t &out) noexcept {
    if (m.what != json_change_member::kind::number) return false;
    const char *p = m.text.get();
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p == '\0' || std::strspn(p, "0123456789") != std::strlen(p)) return false;
    int64_t v = 0;
    for (; *p != '\0'; ++p) v = v < INT32_MAX ? v * 10 + (*p - '0') : v;
    if (v > INT32_MAX) v = INT32_MAX;
    out = static_cast<int32_t>(negative ? -v : v);
    return true;
}

int index_member(const json_change &c, bool required, size_t position, int32_t &out) noexcept {
    out = -1;
    if (!required && c.index.what == json_change_member::kind::absent) return 0;
    if (integer_of(c.index, out)) return 0;
    env_set_error("change %zu: \"index\" must be an integer", position + 1);
    return -1;
}

// The edit an element of the document asks for.  0, or -1 with the message.
int decode_change(const json_change &c, size_t position, edit &out) noexcept {
    if (!c.is_object) {
        env_set_error("changes must be a JSON array of edits");
        return -1;
    }
    const char *op = string_member(c.op, "op", position);
    if (op == nullptr) return -1;
    struct op_row {
        const char *name;
        edit_op op;
    };
    static const op_row k_ops[] = {{"set", edit_op::set},
                                   {"del", edit_op::del},
                                   {"path_add", edit_op::path_add},
                                   {"path_del", edit_op::path_del},
                                   {"path_move", edit_op::path_move},
                                   {"path_clean", edit_op::path_clean}};
    const op_row *row = nullptr;
    for (const op_row &r : k_ops)
        if (std::strcmp(op, r.name) == 0) row = &r;
    if (row == nullptr) {
        env_set_error("change %zu: unknown op '%s'", position + 1, op);
        return -1;
    }
    out = edit{row->op};
    switch (row->op) {
        case edit_op::set:
            if ((out.name = string_member(c.name, "name", position)) == nullptr) return -1;
            return (out.value = string_member(c.value, "value", position)) != nullptr ? 0 : -1;
        case edit_op::del:
            return (out.name = string_member(c.name, "name", position)) != nullptr ? 0 : -1;
        case edit_op::path_clean:
            if (c.all.what == json_change_member::kind::absent) return 0;
            if (c.all.what == json_change_member::kind::boolean) {
                out.all = c.all.truth;
                return 0;
            }
            env_set_error("change %zu: \"all\" must be true or false", position + 1);
            return -1;
        default:
            if ((out.entry = string_member(c.entry, "entry", position)) == nullptr) return -1;
            if (row->op == edit_op::path_del) return 0;
            return index_member(c, row->op == edit_op::path_move, position, out.index);
    }
}

}  // namespace

int decode_changes(const char *changes_json, changes_document &doc,
                   std::unique_ptr<edit[]> &edits) noexcept {
    const status st = json_read_changes(changes_json, doc);
    if (st == status::out_of_memory) return fail_oom();
    if (st != status::ok || !doc.root_is_array) {
        env_set_error("changes must be a JSON array of edits");
        return -1;
    }
    edits.reset(new (std::nothrow) edit[doc.count + 1]);
    if (edits == nullptr) return fail_oom();
    for (size_t i = 0; i < doc.count; ++i)
        if (decode_change(doc.items[i], i, edits[i]) != 0) return -1;
    return 0;
}
