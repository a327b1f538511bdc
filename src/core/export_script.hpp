// The scope's sourceable export script: its path, the stored records it
// leaves out, and its regeneration from the store.
#pragma once

#include "../util/scope.hpp"
#include "context.hpp"
#include "internal.hpp"

// Creates the context's exports directory when missing.  0, or -1 without a
// message (also for a context whose data directory was not found).
int ensure_exports_dir(const op_context &ctx) noexcept;

// Why the export script leaves a stored record out: "not a shell name", "a
// name the shell owns", "not a number the shell takes" or "value too long";
// null when it exports it.
const char *export_skip_reason(const env_kv &rec) noexcept;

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

// Rewrites the context's export script from the store as saved, leaving out
// the records export_skip_reason names.  0, or -1 with "cannot resolve
// export path", "out of memory" or "failed to write export file %s".
int emit_export(const op_context &ctx, const kv_list &store) noexcept;
