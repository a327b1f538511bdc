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

// Decodes one UTF-8 sequence at p; its length, or 0 when it is not one
// that systemd takes.
size_t session_char_length(const unsigned char *p) noexcept {
    unsigned char c = p[0];
    size_t len;
    uint32_t cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;  // also stops at the NUL
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    static const uint32_t k_least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < k_least[len] || cp > 0x10FFFF) return 0;  // overlong, or past Unicode
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;        // surrogate
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return 0;  // noncharacter
    return len;
}

// Appends value between double quotes as environment.d reads it back: \ and
// " escaped with a backslash, $ doubled (the generator expands $NAME and
// ${NAME}); a line feed may stand as it is.
bool append_session_quoted(text_buf &out, const char *value) noexcept {
    out.append('"');
    for (const char *p = value; *p;) {
        size_t run = std::strcspn(p, "\\\"$");
        out.append(p, run);
        p += run;
        if (*p == '\0') break;
        if (*p == '$') {
            out.append("$$");
        } else {
            out.append('\\');
            out.append(*p);
        }
        ++p;
    }
    return out.append('"');
}

}  // namespace

int session_dir(scope_id scope, char *out, size_t size) noexcept {
    int n;
    if (scope == scope_id::system) {
        n = std::snprintf(out, size, "%s/etc/environment.d", system_root());
    } else {
        const char *config = env_value("XDG_CONFIG_HOME");
        const char *home = env_value("HOME");
        if (config != nullptr && config[0] != '\0')
            n = std::snprintf(out, size, "%s/environment.d", config);
        else if (home != nullptr && home[0] != '\0')
            n = std::snprintf(out, size, "%s/.config/environment.d", home);
        else
            return -1;
    }
    return n >= 0 && static_cast<size_t>(n) < size ? 0 : -1;
}

bool is_session_utf8(const char *text) noexcept {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p != '\0') {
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
    text.reserve(4096);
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
        append_session_quoted(text, kv.value);
        text.append('\n');
    }
    if (text.failed()) return fail_oom();
    if (write_file_atomic(path, text.data, text.len, write_mode::replace) != 0) {
        env_set_error("failed to write session file %s", path);
        return -1;
    }
    return 0;
}
