// The overlay store files "user-env.json" and "system-env.json": where they
// are, reading one into a variable list, and writing a list back whole.  A
// store that exists but cannot be read or parsed is reported as such, never
// taken for an empty one, so no change can silently replace it.
#include "store.hpp"

#include <cerrno>
#include <cstdio>

#include "../platform/os.hpp"
#include "internal.hpp"
#include "json.hpp"

// Works in two stages, read then parse, and either stage can end the call with its own status. doc
// is reset first, so it holds nothing from an earlier read when the file is missing or unreadable.
status read_vars_file(const char *path, const char *source, vars_document &doc, char *why,
                      size_t why_size) noexcept {
    doc = vars_document{};
    file_contents file = read_whole_file(path);
    // Both outcomes become read_error, and only they fill why; a missing file or lack of memory
    // passes through below with why untouched.
    if (file.outcome == status::not_regular || file.outcome == status::read_error) {
        if (why != nullptr) read_failure_text(file, why, why_size);
        return status::read_error;
    }
    if (file.outcome != status::ok) return file.outcome;  // missing, out of memory
    const status parsed = json_read_vars_document(file.text.get(), source, doc);
    if (parsed != status::ok) return parsed;  // damaged, out of memory
    // Valid JSON is not enough: a file holding just [] parses, yet counts as damaged because its
    // root is no object.
    return doc.root_is_object && doc.vars_is_array ? status::ok : status::damaged;
}

status store_read(const op_context &ctx, kv_list &out, store_problem &problem) noexcept {
    out.clear();
    problem.why[0] = '\0';
    if (!ctx.resolved()) return status::failed;
    vars_document doc;
    const status st =
        read_vars_file(ctx.store_file.get(), k_overlay_label, doc, problem.why, sizeof problem.why);
    // The records move over only on ok, so whatever a damaged file yielded before the failure goes
    // away with doc and out stays empty.
    if (st == status::ok) out = static_cast<kv_list &&>(doc.vars);
    return st;
}

void report_store_problem(const op_context &ctx, status st, const store_problem &problem) noexcept {
    const char *path = ctx.store_file.get();
    if (st == status::damaged)
        env_set_error("store file %s cannot be parsed; refusing to overwrite it", path);
    else if (st == status::read_error)
        env_set_error("cannot read store file %s: %s", path, problem.why);
    else if (st == status::out_of_memory)
        fail_oom();
}

status store_load(const op_context &ctx, kv_list &out) noexcept {
    store_problem problem;
    const status st = store_read(ctx, out, problem);
    report_store_problem(ctx, st, problem);
    return st;
}

// Without a header n stays 0 and "vars" is the sole member, which is the form store_save writes; a
// full header gives n = 3, the capacity of members.
char *vars_to_json(const env_kv *list, size_t count, const vars_header *header,
                   size_t *len) noexcept {
    const char *members[3][2];
    size_t n = 0;
    if (header != nullptr) {
        members[n][0] = "ts";
        members[n++][1] = header->ts;
        members[n][0] = "scope";
        members[n++][1] = header->scope;
        if (header->platform != nullptr) {
            members[n][0] = "platform";
            members[n++][1] = header->platform;
        }
    }
    return json_write_vars(list, count, members, n, len);
}

int store_save(const op_context &ctx, const kv_list &list) noexcept {
    if (!ctx.resolved()) {
        env_set_error("cannot resolve store path (is HOME set?)");
        return -1;
    }
    const char *path = ctx.store_file.get();
    size_t len = 0;
    owned_str text(vars_to_json(list.items, list.count, nullptr, &len));
    if (text == nullptr) return -1;
    if (write_file_atomic(path, text.get(), len, write_mode::replace) != 0) {
        env_set_error("failed to write store %s", path);
        return -1;
    }
    return 0;
}

int store_upsert(kv_list &list, const char *name, const char *value) noexcept {
    if (env_kv *found = env_kv_find(list.items, list.count, name)) {
        // Copied before the old value is freed: a failed copy leaves the record intact, and value
        // may even point into the record being replaced.
        char *copy = env_strdup(value);
        if (copy == nullptr) return fail_oom();
        std::free(found->value);
        found->value = copy;
        return 0;
    }
    if (list.push(name, value, "overlay") != 0) return fail_oom();
    return 0;
}

// Counts the matches first, so that both failures, no match and no memory, return before list is
// touched.
int store_drop_all(kv_list &list, const char *name, scope_id scope, kv_list &dropped) noexcept {
    dropped.clear();
    size_t matches = 0;
    for (size_t i = 0; i < list.count; ++i)
        if (env_name_casecmp(list.items[i].name, name) == 0) ++matches;
    if (matches == 0) {
        env_set_error("variable '%s' not found in %s store", name, scope_info(scope).name);
        return -1;
    }
    dropped.items = static_cast<env_kv *>(std::malloc(matches * sizeof(env_kv)));
    if (dropped.items == nullptr) return fail_oom();
    dropped.cap = matches;
    // The rest keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < list.count; ++i) {
        env_kv &rec = list.items[i];
        // The struct copy hands the record's strings to dropped. For A, Path, B, PATH the list is
        // compacted to A, B while dropped gets Path, PATH.
        if (env_name_casecmp(rec.name, name) == 0)
            dropped.items[dropped.count++] = rec;
        else
            list.items[kept++] = rec;
    }
    // Cuts off the stale slots past kept, whose pointers now belong to dropped or to an earlier
    // slot; left counted, they would have two owners.
    list.count = kept;
    return 0;
}

// Foo=1, BAR=2, FOO=3 gives Foo=3, BAR=2. list must not be out's own records, since out is cleared
// before list is read.
int collapse_case_twins(const env_kv *list, size_t count, kv_list &out) noexcept {
    out.clear();
    string_index seen(kv_name_key, true);
    if (!seen.reserve(count)) return fail_oom();
    for (size_t i = 0; i < count; ++i) {
        // The index refers to positions in out, not in list. A new name is entered at out.count,
        // the slot the push below fills, so at < out.count means the name was already there.
        size_t at = seen.find_or_add(out.items, list[i].name, out.count);
        if (at == string_index::npos) return out.clear(), fail_oom();
        if (at < out.count) {
            char *copy = env_strdup(list[i].value);
            if (copy == nullptr) return out.clear(), fail_oom();
            std::free(out.items[at].value);
            out.items[at].value = copy;
        } else if (out.push(list[i].name, list[i].value, k_overlay_label) != 0) {
            return out.clear(), fail_oom();
        }
    }
    return 0;
}
