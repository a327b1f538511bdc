// The sourceable POSIX export script of a scope, regenerated whole from the
// store after every change.  Values are single-quoted, so nothing in them is
// ever expanded or run by the shell that sources the script, and no line can
// make the "." fail or change the shell that runs it.  Two things are not
// plain quoting: a whole PATH entry $PATH stands for the inherited PATH, and
// a value that is not UTF-8 is written in ASCII.
#include "export_script.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "../platform/os.hpp"
#include "../util/ascii.hpp"
#include "internal.hpp"
#include "names.hpp"

namespace {

// Names that one of the shells users source the script with (dash, bash and
// bash --posix, zsh and zsh --emulate sh, mksh, ksh93, busybox sh, posh,
// yash) keeps as its own: read-only, special or dynamic parameters, and names
// whose assignment changes the shell itself.  Exporting one makes the "."
// fail, stops the script there (bash --posix), hands programs a value other
// than the stored one (RANDOM, SHLVL, _), or changes the shell (zsh sets its
// user id from UID, its PATH from path, its arguments from argv).  Each was
// tried against those shells.  Kept sorted for the binary search; matched
// exactly, as the shells do.
// clang-format off
const char *const k_shell_owned[] = {
    "ARGC", "BASHOPTS", "BASHPID", "BASH_ALIASES", "BASH_ARGC", "BASH_ARGV", "BASH_ARGV0",
    "BASH_CMDS", "BASH_COMMAND", "BASH_LINENO", "BASH_SOURCE", "BASH_SUBSHELL",
    "BASH_VERSINFO", "DIRSTACK", "EGID", "EPOCHREALTIME", "EPOCHSECONDS", "ERRNO", "EUID",
    "FUNCNAME", "GID", "GROUPS", "HISTCHARS", "HISTCMD", "KSHEGID", "KSHGID", "KSHUID",
    "KSH_VERSION", "LINENO", "OPTIND", "PGRP", "PIPESTATUS", "PPID", "RANDOM", "SECONDS",
    "SHELLOPTS", "SHLVL", "SRANDOM", "TTYIDLE", "UID", "USERNAME", "USER_ID", "WATCH",
    "ZSH_EVAL_CONTEXT", "ZSH_SUBSHELL", "_", "aliases", "argv", "builtins", "cdpath",
    "commands", "dirstack", "dis_aliases", "dis_builtins", "dis_functions",
    "dis_functions_source", "dis_galiases", "dis_patchars", "dis_reswords", "dis_saliases",
    "fignore", "fpath", "funcfiletrace", "funcsourcetrace", "funcstack", "functions",
    "functions_source", "functrace", "galiases", "histchars", "history", "historywords",
    "jobdirs", "jobstates", "jobtexts", "keymaps", "mailpath", "manpath", "module_path",
    "modules", "nameddirs", "options", "parameters", "patchars", "path", "pipestatus",
    "psvar", "reswords", "saliases", "signals", "status", "termcap", "terminfo", "userdirs",
    "usergroups", "watch", "widgets", "zsh_eval_context", "zsh_scheduled_events",
};
// clang-format on

// Ordinary settings that zsh, mksh or ksh93 keep as integers: assigning one
// evaluates the value as arithmetic, so "a b" or "" makes the "." fail there
// and "0x10" or "080" reaches programs changed.  A plain decimal goes through
// every shell unchanged.  Sorted, like the table above.
// clang-format off
const char *const k_shell_integer[] = {
    "COLUMNS", "FUNCNEST", "HISTSIZE", "KEYTIMEOUT", "LINES", "LISTMAX", "MAILCHECK",
    "SAVEHIST", "TMOUT", "ZLE_RPROMPT_INDENT",
};
// clang-format on

bool in_sorted_table(const char *const *begin, const char *const *end, const char *name) noexcept {
    auto less = [](const char *a, const char *b) { return std::strcmp(a, b) < 0; };
    const char *const *it = std::lower_bound(begin, end, name, less);
    return it != end && std::strcmp(*it, name) == 0;
}

// A name can be in a table only when an entry has its first byte and its
// length: one look at a mask spares most names the binary search, which
// every generated file pays for every record.
class table_filter {
public:
    table_filter(const char *const *begin, const char *const *end) noexcept {
        for (const char *const *it = begin; it != end; ++it)
            lengths_[static_cast<unsigned char>((*it)[0])] |= bit(std::strlen(*it));
    }
    bool may_hold(const char *name) const noexcept {
        size_t len = 0;
        while (len < 63 && name[len] != '\0') ++len;
        return (lengths_[static_cast<unsigned char>(name[0])] & bit(len)) != 0;
    }

private:
    static uint64_t bit(size_t len) noexcept { return uint64_t{1} << (len < 63 ? len : 63); }
    uint64_t lengths_[256] = {};
};

bool is_shell_owned(const char *name) noexcept {
    static const table_filter filter(std::begin(k_shell_owned), std::end(k_shell_owned));
    return filter.may_hold(name) &&
           in_sorted_table(std::begin(k_shell_owned), std::end(k_shell_owned), name);
}

// "0", or 1 to 9 digits without a leading zero: within every shell's integer
// range, and read alike whatever base rule a shell applies.
bool is_plain_decimal(const char *value) noexcept {
    if (std::strcmp(value, "0") == 0) return true;
    size_t digits = std::strspn(value, "0123456789");
    return value[digits] == '\0' && digits >= 1 && digits <= 9 && value[0] != '0';
}

bool shell_takes_value(const env_kv &rec) noexcept {
    static const table_filter filter(std::begin(k_shell_integer), std::end(k_shell_integer));
    bool integer =
        filter.may_hold(rec.name) &&
        in_sorted_table(std::begin(k_shell_integer), std::end(k_shell_integer), rec.name);
    return !integer || is_plain_decimal(rec.value);
}

// Appends text[0, len) in single quotes, each ' inside written as '\''
// (close, escaped quote, reopen).  Every other byte is literal between single
// quotes.
bool append_quoted_range(text_buf &out, const char *text, size_t len) noexcept {
    const char *const end = text + len;
    const size_t quotes = static_cast<size_t>(std::count(text, end, '\''));
    if (!out.reserve(len + 3 * quotes + 2)) return false;
    // Room is reserved: write straight into the buffer, a run of plain bytes
    // at a time.
    char *w = out.data + out.len;
    *w++ = '\'';
    for (const char *p = text; p < end;) {
        const void *hit = std::memchr(p, '\'', static_cast<size_t>(end - p));
        const char *q = hit != nullptr ? static_cast<const char *>(hit) : end;
        std::memcpy(w, p, static_cast<size_t>(q - p));
        w += q - p;
        p = q;
        if (p < end) {
            std::memcpy(w, "'\\''", 4);
            w += 4;
            ++p;
        }
    }
    *w++ = '\'';
    *w = '\0';
    out.len = static_cast<size_t>(w - out.data);
    return true;
}

// Bytes per printf: its format, four characters a byte, stays far below the
// 131,072 bytes Linux allows one argument, for the shells (mksh, posh) whose
// printf is a program and not a builtin.
constexpr size_t k_printf_chunk = 8192;

// Appends bytes as "$(command -p printf '\ooo...')", one printf per chunk.
// command -p finds printf in the system's own PATH whatever PATH the script
// has set by then; the output holds no line feed for $(...) to strip.
bool append_printf_bytes(text_buf &out, const unsigned char *bytes, size_t len) noexcept {
    static const char k_open[] = "\"$(command -p printf '", k_close[] = "')\"";
    for (size_t at = 0; at < len; at += k_printf_chunk) {
        const size_t n = std::min(k_printf_chunk, len - at);
        if (!out.reserve(sizeof k_open + 4 * n + sizeof k_close)) return false;
        out.append(k_open);
        char *w = out.data + out.len;
        for (size_t i = at; i < at + n; ++i) {
            const unsigned char c = bytes[i];
            *w++ = '\\';
            *w++ = static_cast<char>('0' + (c >> 6));
            *w++ = static_cast<char>('0' + ((c >> 3) & 7));
            *w++ = static_cast<char>('0' + (c & 7));
        }
        *w = '\0';
        out.len = static_cast<size_t>(w - out.data);
        out.append(k_close);
    }
    return !out.failed();
}

// Appends text[0, len) as literal shell text: single-quoted, or with as_ascii
// single-quoted runs of ASCII between printf escapes of the other bytes.
// Nothing for empty text.
bool append_literal(text_buf &out, const char *text, size_t len, bool as_ascii) noexcept {
    if (len == 0) return true;
    if (!as_ascii) return append_quoted_range(out, text, len);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text), *end = p + len;
    while (p < end) {
        const unsigned char *q = p;
        while (q < end && *q < 0x80) ++q;
        if (q > p && !append_quoted_range(out, reinterpret_cast<const char *>(p),
                                          static_cast<size_t>(q - p)))
            return false;
        for (p = q; q < end && *q >= 0x80;) ++q;
        if (q > p && !append_printf_bytes(out, p, static_cast<size_t>(q - p))) return false;
        p = q;
    }
    return true;
}

}  // namespace

bool append_single_quoted(text_buf &out, const char *value) noexcept {
    return append_quoted_range(out, value, std::strlen(value));
}

size_t utf8_decode(const unsigned char *p, uint32_t &cp) noexcept {
    const unsigned char c = p[0];
    size_t len;
    if (c < 0x80) {
        cp = c;
        return c != 0 ? 1 : 0;
    }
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
    return len;
}

bool is_utf8(const char *text) noexcept {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    uint32_t cp;
    while (*p != '\0') {
        if (*p < 0x80) {  // most values are ASCII: a run of it needs no decoding
            ++p;
            continue;
        }
        const size_t len = utf8_decode(p, cp);
        if (len == 0) return false;
        p += len;
    }
    return true;
}

bool append_path_ref(text_buf &out, path_ref_form form, const char *var) noexcept {
    out.append("${");
    out.append(var);
    out.append(form == path_ref_form::sep_before ? ":+:$" : ":+$");
    out.append(var);
    out.append(form == path_ref_form::sep_after ? ":}" : "}");
    return !out.failed();
}

bool append_export_value(text_buf &out, const env_kv &rec, const char *inherited_var) noexcept {
    // Valid UTF-8 is written as it always was: yash reads such a line in a
    // UTF-8 locale.  Anything else, quoted or not, stops its reader there.
    const bool as_ascii = !is_utf8(rec.value);
    if (env_name_is_path(rec.name) &&
        walk_path_references(
            rec.value,
            [&](const char *text, size_t len) { return append_literal(out, text, len, as_ascii); },
            [&](path_ref_form form) {
                // Expanded inside double quotes: no field splitting, no
                // globbing, and ${VAR:+...} is no error under set -u.
                out.append('"');
                append_path_ref(out, form, inherited_var);
                return out.append('"');
            }))
        return !out.failed();
    if (out.failed()) return false;
    if (!as_ascii) return append_single_quoted(out, rec.value);
    return append_literal(out, rec.value, std::strlen(rec.value), true);
}

namespace {

// The shell variable the export script keeps the inherited PATH in while it
// builds a PATH that stands on it.
constexpr const char *k_inherited_var = "__tarnwick_inherited";

// Calls f(begin, len) with each entry of a PATH value that is its own, an
// empty one included: any entry but a reference.  False as soon as f gives
// false.
template <class F>
bool for_each_own_entry(const char *value, F f) noexcept {
    for (const char *b = value;; ++b) {
        const char *e = std::strchr(b, ':');
        const size_t len = e != nullptr ? static_cast<size_t>(e - b) : std::strlen(b);
        if (!is_path_reference(b, len) && !f(b, len)) return false;
        if (e == nullptr) return true;
        b = e;
    }
}

bool has_own_entry(const char *value) noexcept {
    return !for_each_own_entry(value, [](const char *, size_t) { return false; });
}

// Lines that put into k_inherited_var the loading shell's PATH without the
// entries this PATH adds itself, so that loading the script again (a login
// shell's ~/.profile sourcing ~/.bashrc, a shell started from another)
// gives the same PATH instead of one that grows at every load.  Entries are
// taken apart with patterns that hold no stored text (posh matches quoted
// text in ${...%%...} wrongly); stored text stands only in a case pattern,
// quoted, so it matches itself and nothing else.  Only reserved words and
// special built-ins are used: yash --posix runs no other built-in that is
// not also found in PATH, and PATH is what this builds.
bool append_inherited_without_own(text_buf &out, const char *value, bool as_ascii) noexcept {
    out.append(
        "__tarnwick_rest=\"${PATH-}:\" __tarnwick_inherited=\n"
        "while :; do\n"
        "  case \"$__tarnwick_rest\" in '') break ;; esac\n"
        "  __tarnwick_entry=\"${__tarnwick_rest%%:*}\"\n"
        "  __tarnwick_rest=\"${__tarnwick_rest#*:}\"\n"
        "  case \"$__tarnwick_entry\" in\n"
        "  ");
    bool first = true;
    for_each_own_entry(value, [&](const char *entry, size_t len) {
        if (!first) out.append('|');
        first = false;
        return len > 0 ? append_literal(out, entry, len, as_ascii) : out.append("''");
    });
    out.append(
        ") ;;\n"
        "  *) __tarnwick_inherited=\"$__tarnwick_inherited:$__tarnwick_entry\" ;;\n"
        "  esac\n"
        "done\n"
        "__tarnwick_inherited=\"${__tarnwick_inherited#:}\"\n");
    return !out.failed();
}

}  // namespace

bool append_export_line(text_buf &out, const env_kv &rec) noexcept {
    const bool stands_on_inherited =
        env_name_is_path(rec.name) && holds_path_reference(rec.value) && has_own_entry(rec.value);
    if (stands_on_inherited) append_inherited_without_own(out, rec.value, !is_utf8(rec.value));
    out.append("export ");
    out.append(rec.name);
    out.append('=');
    append_export_value(out, rec, stands_on_inherited ? k_inherited_var : "PATH");
    out.append('\n');
    if (stands_on_inherited)
        out.append("unset __tarnwick_rest __tarnwick_entry __tarnwick_inherited\n");
    return !out.failed();
}

void show_path_safely(const char *path, char (&out)[k_path_buf]) noexcept {
    std::snprintf(out, sizeof out, "%s", path);
    for (char *p = out; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) *p = '?';
}

const char *export_skip_reason(const env_kv &rec) noexcept {
    if (!is_shell_name(rec.name)) return "not a shell name";
    if (is_shell_owned(rec.name)) return "a name the shell owns";
    if (!shell_takes_value(rec)) return "not a number the shell takes";
    if (!fits_process_environment(rec.name, rec.value)) return "value too long";
    return nullptr;
}

int ensure_exports_dir(const op_context &ctx) noexcept {
    if (!ctx.resolved()) return -1;
    if (!ctx.exports_dir_made) ctx.exports_dir_made = make_directories(ctx.exports_dir.get()) == 0;
    return ctx.exports_dir_made ? 0 : -1;
}

bool append_generated_line(text_buf &out, scope_id scope) noexcept {
    char stamp[32];
    format_utc(time_now(), "%Y-%m-%dT%H:%M:%SZ", stamp, sizeof stamp);
    out.append("# Generated: ");
    out.append(stamp);
    out.append("  scope=");
    out.append(scope_info(scope).name);
    return out.append('\n');
}

int emit_export(const op_context &ctx, const kv_list &store) noexcept {
    if (ensure_exports_dir(ctx) != 0) {
        env_set_error("cannot resolve export path");
        return -1;
    }
    const char *path = ctx.export_file.get();
    char shown_path[k_path_buf];
    show_path_safely(path, shown_path);

    // The fixed text is ASCII: yash refuses a script holding a byte its
    // locale does not decode, quoted or not, and the C locale decodes none
    // above 0x7F.
    text_buf text;
    text.reserve(4096 + kv_text_bytes(store.items, store.count) + 16 * store.count);
    text.append(
        "# tarnwick-envvar-editor - sourceable export block\n"
        "# Linux write policy: this library NEVER rewrites ~/.bashrc,\n"
        "# ~/.profile, or /etc/environment. Source this file instead:\n"
        "#   . ");
    append_single_quoted(text, shown_path);
    text.append('\n');
    append_generated_line(text, ctx.scope);
    text.append("# Process PATH is not modified by the library.\n\n");
    for (size_t i = 0; i < store.count && !text.failed(); ++i) {
        const env_kv &kv = store.items[i];
        // Names a shell cannot take or keeps as its own, and values no
        // program could be started with, are left out (the listing says so).
        if (export_skip_reason(kv) != nullptr) continue;
        append_export_line(text, kv);
    }
    if (text.failed()) return fail_oom();
    if (write_file_atomic(path, text.data, text.len, write_mode::replace) != 0) {
        env_set_error("failed to write export file %s", path);
        return -1;
    }
    return 0;
}
