// The sourceable POSIX export script of a scope, regenerated whole from the
// store after every change.  Values are single-quoted, so nothing in them is
// ever expanded or run by the shell that sources the script, and no line can
// make the "." fail or change the shell that runs it.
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

}  // namespace

// Appends value in single quotes, each ' inside written as '\'' (close,
// escaped quote, reopen).  Every other byte is literal between single quotes.
bool append_single_quoted(text_buf &out, const char *value) noexcept {
    size_t escaped = 0;
    for (const char *p = value; *p; ++p) escaped += *p == '\'' ? 4 : 1;
    if (!out.reserve(escaped + 2)) return false;
    // Room is reserved: write straight into the buffer, a run of plain bytes
    // at a time.
    char *w = out.data + out.len;
    *w++ = '\'';
    for (const char *p = value; *p;) {
        size_t run = std::strcspn(p, "'");
        std::memcpy(w, p, run);
        w += run;
        p += run;
        if (*p == '\'') {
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
    if (!ctx.exports_dir_made) ctx.exports_dir_made = env_mkdir_p(ctx.exports_dir.get()) == 0;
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
    text.reserve(4096);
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
        text.append("export ");
        text.append(kv.name);
        text.append('=');
        append_single_quoted(text, kv.value);
        text.append('\n');
    }
    if (text.failed()) return fail_oom();
    if (write_file_atomic(path, text.data, text.len, write_mode::replace) != 0) {
        env_set_error("failed to write export file %s", path);
        return -1;
    }
    return 0;
}
