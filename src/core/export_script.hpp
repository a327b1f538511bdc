// The scope's sourceable export script: its path, the stored records it
// leaves out, and its regeneration from the store.
#pragma once

#include <cstdint>
#include <cstring>

#include "../util/scope.hpp"
#include "context.hpp"
#include "internal.hpp"
#include "path_edit.hpp"

// Creates the context's exports directory when missing.  0, or -1 without a
// message (also for a context whose data directory was not found).
int ensure_exports_dir(const op_context &ctx) noexcept;

// Why the export script leaves a stored record out: "not a shell name", "a
// name the shell owns", "not a number the shell takes" or "value too long";
// null when it exports it.
const char *export_skip_reason(const env_kv &rec) noexcept;

// Decodes the UTF-8 sequence at p as RFC 3629 has it (no overlong form, no
// surrogate, nothing past U+10FFFF): its length, with the code point in cp,
// or 0 when there is none there (also at the NUL).
size_t utf8_decode(const unsigned char *p, uint32_t &cp) noexcept;

// True when text is valid UTF-8 (utf8_decode's rules; noncharacters are
// valid).  The export script writes such a value as it stands.
bool is_utf8(const char *text) noexcept;

// How a generated file writes a whole PATH entry "$PATH" or "${PATH}": the
// inherited PATH, with the separator that joins it to what stands before or
// after it, all of it only when that PATH is not empty.
enum class path_ref_form {
    alone,       // nothing else before it: "${PATH:+$PATH}"
    sep_after,   // literal entries follow, none before: "${PATH:+$PATH:}"
    sep_before,  // something before it: "${PATH:+:$PATH}"
};

// Appends form for the inherited PATH held in var: "${VAR:+:$VAR}" and the
// like, the same in the export script (inside double quotes) and in
// environment.d, whose generator expands ${NAME:+WORD} too.  False when
// memory runs out.
bool append_path_ref(text_buf &out, path_ref_form form, const char *var) noexcept;

// Walks a PATH value (':'-separated, the separator of the shells and of the
// session) that holds at least one whole entry naming the inherited PATH:
// literal(begin, len) for each run of literal text, separators included, and
// ref(form) for each such entry, in order.  An inherited PATH that is empty
// then adds no entry, and no empty one.  False, with nothing called, when
// value holds no such entry; else true (false too when a callback does).
template <class Literal, class Ref>
bool walk_path_references(const char *value, Literal &&literal, Ref &&ref) noexcept {
    constexpr char sep = ':';
    auto entry_end = [](const char *b) {
        const char *e = std::strchr(b, sep);
        return e != nullptr ? e : b + std::strlen(b);
    };
    bool has_ref = false, has_literal = false;
    for (const char *b = value;; ++b) {
        const char *e = entry_end(b);
        (is_path_reference(b, static_cast<size_t>(e - b)) ? has_ref : has_literal) = true;
        if (*(b = e) == '\0') break;
    }
    if (!has_ref) return false;
    const char *run = nullptr, *run_end = nullptr;  // the literal text not yet handed out
    bool literal_seen = false, ref_seen = false, ok = true;
    for (const char *b = value;; ++b) {
        const char *e = entry_end(b);
        if (is_path_reference(b, static_cast<size_t>(e - b))) {
            if (run != nullptr) ok = ok && literal(run, static_cast<size_t>(run_end - run));
            run = nullptr;
            ok = ok && ref(literal_seen  ? path_ref_form::sep_before
                           : has_literal ? path_ref_form::sep_after
                           : ref_seen    ? path_ref_form::sep_before
                                         : path_ref_form::alone);
            ref_seen = true;
        } else {
            // The separator before the entry goes with it once a literal
            // entry stands before it; before that, the references carry it.
            if (run == nullptr) run = literal_seen ? b - 1 : b;
            run_end = e;
            literal_seen = true;
        }
        if (*(b = e) == '\0') break;
    }
    if (run != nullptr) ok = ok && literal(run, static_cast<size_t>(run_end - run));
    return ok;
}

// Appends value in single quotes, each ' inside written as '\'' (close,
// escaped quote, reopen): a shell word that expands nothing.  False when
// memory runs out.
bool append_single_quoted(text_buf &out, const char *value) noexcept;

// path with every byte below 0x20 and 0x7F shown as '?', for a comment line
// of a generated file: a line feed there would end the comment and turn the
// rest of the path into commands or assignments.
void show_path_safely(const char *path, char (&out)[k_path_buf]) noexcept;

// Appends "# Generated: <UTC time>  scope=<user|system>" and a line feed,
// the line both generated files carry.  False when memory runs out.
bool append_generated_line(text_buf &out, scope_id scope) noexcept;

// Appends a stored record's value as the export script writes it after
// "NAME=": single-quoted as it stands when it is valid UTF-8 (nothing in it
// expanded), its bytes above 0x7F as printf escapes when it is not (so the
// line is ASCII, which every shell's reader takes in every locale), and, for
// PATH in any letter case, each whole entry "$PATH" or "${PATH}" as the
// inherited PATH held in inherited_var.  False when memory runs out.
bool append_export_value(text_buf &out, const env_kv &rec, const char *inherited_var) noexcept;

// Appends a stored record's line of the export script, "export NAME=VALUE"
// and a line feed.  A PATH that stands on the inherited one and adds entries
// of its own is preceded by lines that take those entries out of the
// inherited PATH first, and followed by an unset of their variables: the
// script then gives the same PATH however often a shell loads it.  False
// when memory runs out.
bool append_export_line(text_buf &out, const env_kv &rec) noexcept;

// Rewrites the context's export script from the store as saved, leaving out
// the records export_skip_reason names.  0, or -1 with "cannot resolve
// export path", "out of memory" or "failed to write export file %s".
int emit_export(const op_context &ctx, const kv_list &store) noexcept;
