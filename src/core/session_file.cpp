// The session file: one NAME="VALUE" line per variable the export script
// exports, in the environment.d format that systemd's user manager reads at
// login.  Regenerated whole with the export script after every change; what
// the format cannot carry is left out and named by the reach report.
#include "session_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../platform/os.hpp"
#include "export_script.hpp"

namespace {

// The length of the UTF-8 sequence at p, or 0 when it is not one that
// systemd takes: valid, and no noncharacter.
size_t session_char_length(const unsigned char *p) noexcept {
    uint32_t cp = 0;
    const size_t len = utf8_decode(p, cp);
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return 0;  // noncharacter
    return len;
}

// Appends text[0, len) as environment.d reads it back between double quotes:
// \ and " escaped with a backslash, $ doubled (the generator expands $NAME
// and ${NAME}); a line feed may stand as it is.
bool append_session_text(text_buf &out, const char *text, size_t len) noexcept {
    for (const char *p = text, *end = text + len; p < end; ++p) {
        const char *q = p;
        while (q < end && *q != '\\' && *q != '"' && *q != '$') ++q;
        out.append(p, static_cast<size_t>(q - p));
        if ((p = q) == end) break;
        if (*p == '$') {
            out.append("$$");
        } else {
            out.append('\\');
            out.append(*p);
        }
    }
    return !out.failed();
}

// Appends a stored record's value between double quotes, each whole PATH
// entry "$PATH" or "${PATH}" of a PATH (any letter case) left for the
// generator to expand against the PATH the session has.
bool append_session_value(text_buf &out, const env_kv &rec) noexcept {
    out.append('"');
    const bool walked =
        env_name_is_path(rec.name) &&
        walk_path_references(
            rec.value,
            [&](const char *text, size_t len) { return append_session_text(out, text, len); },
            [&](path_ref_form form) { return append_path_ref(out, form, "PATH"); });
    if (!walked && !out.failed()) append_session_text(out, rec.value, std::strlen(rec.value));
    return out.append('"');
}

}  // namespace

bool is_session_utf8(const char *text) noexcept {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p != '\0') {
        if (*p < 0x80) {  // most values are ASCII: a run of it needs no decoding
            ++p;
            continue;
        }
        size_t len = session_char_length(p);
        if (len == 0) return false;
        p += len;
    }
    return true;
}

const char *session_skip_reason(const env_kv &rec) noexcept {
    if (const char *reason = export_skip_reason(rec)) return reason;
    if (rec.value[0] == '\0') return "empty value";
    if (!is_session_utf8(rec.value)) return "not valid UTF-8";
    return nullptr;
}

int emit_session(const op_context &ctx, const kv_list &store) noexcept {
    if (ensure_exports_dir(ctx) != 0) {
        env_set_error("cannot resolve session path");
        return -1;
    }
    const char *path = ctx.session_file.get();
    char shown_path[k_path_buf], shown_link[k_path_buf];
    show_path_safely(path, shown_path);
    show_path_safely(
        ctx.session_link != nullptr ? ctx.session_link.get() : scope_info(ctx.scope).session_link,
        shown_link);

    text_buf text;
    text.reserve(4096 + kv_text_bytes(store.items, store.count) + 8 * store.count);
    text.append(
        "# tarnwick-envvar-editor - session environment (environment.d format)\n"
        "# Rewritten after every change of the scope; edit the scope, not this.\n"
        "# Link it where the session reads its environment, then log in again:\n"
        "#   ln -s ");
    append_single_quoted(text, shown_path);
    text.append(' ');
    append_single_quoted(text, shown_link);
    text.append('\n');
    append_generated_line(text, ctx.scope);
    text.append('\n');
    for (size_t i = 0; i < store.count && !text.failed(); ++i) {
        const env_kv &kv = store.items[i];
        if (session_skip_reason(kv) != nullptr) continue;
        text.append(kv.name);
        text.append('=');
        append_session_value(text, kv);
        text.append('\n');
    }
    if (text.failed()) return fail_oom();
    if (write_file_atomic(path, text.data, text.len, write_mode::replace) != 0) {
        env_set_error("failed to write session file %s", path);
        return -1;
    }
    return 0;
}
