// PATH analysis for the listing: the scope's effective PATH cut into
// entries (plus, for the user scope, the entries the start-up files add),
// each flagged as an existing directory and as a repeat, and the cautions
// ("warnings") about entries, lengths and names.  It reports; it never refuses.
#include "path_analysis.hpp"

#include <cstdio>
#include <cstring>
#include <new>

#include "../platform/os.hpp"
#include "../util/ascii.hpp"
#include "internal.hpp"
#include "json.hpp"
#include "path_edit.hpp"

namespace {

// Beyond these lengths Windows' CreateProcess and registry would object.
constexpr size_t k_create_process_limit = 2047;
// Both limits are compared with a strict ">", so a value of exactly 4095 bytes draws no caution
// and one of 4096 does.
constexpr size_t k_registry_limit = 4095;

// Appends one whole object to the array the caller has open, so it may only be called between
// begin_array and end_array.
void warning_with_entry(json_writer &w, const char *code, const char *entry, const char *message) {
    w.begin_object();
    w.key("code");
    w.string(code);
    w.key("entry");
    w.string(entry);
    w.key("message");
    w.string(message);
    w.end_object();
}

void length_warning(json_writer &w, const char *name, size_t len, const char *message) {
    w.begin_object();
    w.key("code");
    w.string("length");
    w.key("name");
    w.string(name);
    w.key("length");
    w.integer(static_cast<int64_t>(len));
    w.key("message");
    w.string(message);
    w.end_object();
}

}  // namespace

int build_path_entries(const env_kv *path, const char *inherited, scope_id scope, char sep,
                       path_list &out, std::vector<int32_t> &inherited_flags) noexcept {
    out.clear();
    inherited_flags.clear();
    if (path != nullptr && std::strcmp(path->source, "overlay") == 0) {
        if (expand_path_entries(path->value, inherited, sep, out, inherited_flags) != 0) return -1;
    } else {
        // Nothing stored: every entry is the scope's own PATH, inherited.
        if (path_split(path != nullptr ? path->value : "", sep, out) != 0) return fail_oom();
        try {
            inherited_flags.assign(out.count, 1);
        } catch (const std::bad_alloc &) {
            return out.clear(), fail_oom();
        }
    }

    // The index keeps the first record of each text: a later equal one is a repeat.
    string_index seen(path_entry_key, false);
    for (size_t i = 0; i < out.count; ++i)
        if (!seen.add(out.items, i)) return out.clear(), fail_oom();

    if (scope == scope_id::user) {
        path_list extras;
        if (rc_path_extras(extras) != 0) return out.clear(), -1;
        for (size_t i = 0; i < extras.count; ++i) {
            const path_entry &x = extras.items[i];
            if (seen.find(out.items, x.entry) != string_index::npos) continue;
            if (out.push(x.entry, std::strlen(x.entry), x.source) != 0 ||
                !seen.add(out.items, out.count - 1))
                return out.clear(), fail_oom();
        }
    }

    try {
        inherited_flags.resize(out.count, 0);  // the start-up files' entries are their own
    } catch (const std::bad_alloc &) {
        return out.clear(), fail_oom();
    }
    for (size_t i = 0; i < out.count; ++i) {
        path_entry &e = out.items[i];
        e.exists = e.entry[0] != '\0' && stat_path(e.entry).is_dir ? 1 : 0;
        e.dup = seen.find(out.items, e.entry) != i ? 1 : 0;
    }
    return 0;
}

namespace {

void write_entries(json_writer &w, const path_list &entries,
                   const std::vector<int32_t> &inherited) noexcept {
    w.key("path");
    w.begin_array();
    for (size_t i = 0; i < entries.count; ++i) {
        const path_entry &e = entries.items[i];
        w.begin_object();
        w.key("entry");
        w.string(e.entry);
        w.key("exists");
        w.integer(e.exists);
        w.key("dup");
        w.integer(e.dup);
        w.key("source");
        w.string(e.source);
        w.key("inherited");
        w.integer(inherited[i]);
        w.end_object();
    }
    w.end_array();
}

// Missing and repeated entries, then PATH's own length.
void write_path_warnings(json_writer &w, const path_list &entries, const env_kv *path) noexcept {
    for (size_t i = 0; i < entries.count; ++i) {
        const path_entry &e = entries.items[i];
        // Empty entries carry exists 0 too, but are left out of this warning; they can still be
        // reported as repeats.
        if (!e.exists && e.entry[0] != '\0')
            warning_with_entry(w, "exists", e.entry,
                               "PATH entry does not exist (warn, not refused)");
        if (e.dup) warning_with_entry(w, "dup", e.entry, "duplicate PATH entry");
    }
    // Without a PATH record there is no length to judge, though start-up entries may already have
    // drawn warnings above.
    if (path == nullptr) return;
    size_t len = std::strlen(path->value);
    // The two length tests are independent: 3000 bytes draw only the first caution, 5000 draw
    // both.
    if (len > k_create_process_limit)
        length_warning(w, "PATH", len,
                       "PATH length exceeds Windows 2047-char CreateProcess caution");
    if (len > k_registry_limit)
        length_warning(w, "PATH", len, "PATH length exceeds Windows 4095-char registry caution");
}

// Long values and '%' in names, variable by variable.
void write_variable_warnings(json_writer &w, const kv_list &merged) noexcept {
    for (size_t i = 0; i < merged.count; ++i) {
        const env_kv &kv = merged.items[i];
        size_t len = std::strlen(kv.value);
        // PATH, in any case, is skipped because write_path_warnings already judges its length.
        if (len > k_registry_limit && !env_name_is_path(kv.name))
            length_warning(w, kv.name, len,
                           "value length exceeds Windows 4095-char registry caution");
        if (std::strchr(kv.name, '%') != nullptr) {
            w.begin_object();
            w.key("code");
            w.string("name");
            w.key("name");
            w.string(kv.name);
            w.key("message");
            w.string("% in name: Windows expands %VAR% in values (REG_EXPAND_SZ), not names");
            w.end_object();
        }
    }
}

// The end of the shell name that starts at p, or p when none starts there.
const char *name_end(const char *p, const char *end) noexcept {
    if (p == end || !is_name_start(*p)) return p;
    while (++p < end && is_name_char(*p)) {
    }
    return p;
}

// The first of $NAME, ${NAME} and %NAME% in [p, end), as written: its start
// and length (0 when there is none).
size_t first_name_reference(const char *p, const char *end, const char *&at) noexcept {
    for (; p < end; ++p) {
        if (*p == '$' && p + 1 < end) {
            const char *e = name_end(p + 1, end);
            if (e > p + 1) return at = p, static_cast<size_t>(e - p);
            if (p[1] == '{' && (e = name_end(p + 2, end)) > p + 2 && e < end && *e == '}')
                return at = p, static_cast<size_t>(e + 1 - p);
        } else if (*p == '%') {
            const char *e = name_end(p + 1, end);
            if (e > p + 1 && e < end && *e == '%') return at = p, static_cast<size_t>(e + 1 - p);
        }
    }
    return 0;
}

// True when a PATH entry holds what a shell would expand were it not quoted:
// $NAME, ${...}, $(...) or `...`.
bool holds_shell_reference(const char *p, const char *end) noexcept {
    for (; p < end; ++p) {
        if (*p == '`') return true;
        if (*p == '$' && p + 1 < end && (is_name_start(p[1]) || p[1] == '{' || p[1] == '('))
            return true;
    }
    return false;
}

// The references of stored values that reach shells and the session as
// text: each PATH entry that holds one, then the first of each value.  A
// whole PATH entry $PATH or ${PATH} is the inherited PATH and none of them;
// the environment's own values are not the store's to mend.
void write_reference_warnings(json_writer &w, const kv_list &merged) noexcept {
    for (size_t i = 0; i < merged.count; ++i) {
        const env_kv &kv = merged.items[i];
        if (std::strcmp(kv.source, "overlay") != 0) continue;
        const char *ref = nullptr;
        size_t ref_len = 0;
        const char *const value_end = kv.value + std::strlen(kv.value);
        if (env_name_is_path(kv.name)) {
            for (const char *b = kv.value;; ++b) {
                const char *e = std::strchr(b, ':');
                if (e == nullptr) e = value_end;
                if (!is_path_reference(b, static_cast<size_t>(e - b))) {
                    if (ref_len == 0) ref_len = first_name_reference(b, e, ref);
                    if (holds_shell_reference(b, e)) {
                        text_buf message;
                        message.append(
                            "PATH entry holds a reference the export script passes on "
                            "literally: ");
                        message.append(b, static_cast<size_t>(e - b));
                        if (message.failed()) return w.fail_out_of_memory();
                        w.begin_object();
                        w.key("code");
                        w.string("path_reference");
                        w.key("entry");
                        w.string(b, static_cast<size_t>(e - b));
                        w.key("message");
                        w.string(message.data, message.len);
                        w.end_object();
                    }
                }
                if (*(b = e) == '\0') break;
            }
        } else {
            ref_len = first_name_reference(kv.value, value_end, ref);
        }
        if (ref_len == 0) continue;
        text_buf message;
        message.append("value of ");
        message.append(kv.name);
        message.append(" holds ");
        message.append(ref, ref_len);
        message.append(": shells and the session get it literally");
        if (message.failed()) return w.fail_out_of_memory();
        w.begin_object();
        w.key("code");
        w.string("literal_reference");
        w.key("name");
        w.string(kv.name);
        w.key("message");
        w.string(message.data, message.len);
        w.end_object();
    }
}

}  // namespace

void write_path_and_warnings(json_writer &w, const path_list &entries,
                             const std::vector<int32_t> &inherited, const env_kv *path,
                             const kv_list &merged, const kv_list &not_exported) noexcept {
    write_entries(w, entries, inherited);
    w.key("warnings");
    w.begin_array();
    write_path_warnings(w, entries, path);
    write_variable_warnings(w, merged);
    write_reference_warnings(w, merged);
    for (size_t i = 0; i < not_exported.count; ++i) {
        char message[128];
        std::snprintf(message, sizeof message, "not exported to the shell script: %s",
                      not_exported.items[i].value);
        warning_with_entry(w, "export", not_exported.items[i].name, message);
    }
    w.end_array();
}
