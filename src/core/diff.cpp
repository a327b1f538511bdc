// The changes between two stores: what a restore or a batch would change.
#include "diff.hpp"

#include <cstring>

#include "store.hpp"

// Reports as JSON how one list of variables differs from another. Both lists are collapsed to one
// record a name and indexed; a pass over the newer finds additions and changes, then a pass over
// the older finds removals.
void write_change(json_writer &w, const char *name, const char *change, const char *old_value,
                  const char *new_value) noexcept {
    w.begin_object();
    w.key("name");
    w.string(name);
    w.key("change");
    w.string(change);
    w.key("old");
    if (old_value != nullptr)
        w.string(old_value);
    else
        w.null();
    w.key("new");
    if (new_value != nullptr)
        w.string(new_value);
    else
        w.null();
    w.end_object();
}

int write_store_changes(json_writer &w, const kv_list &before_raw,
                        const kv_list &after_raw) noexcept {
    kv_list before, after;
    if (collapse_case_twins(before_raw.items, before_raw.count, before) != 0 ||
        collapse_case_twins(after_raw.items, after_raw.count, after) != 0)
        return -1;
    string_index in_before(kv_name_key, true), in_after(kv_name_key, true);
    // The indexes give positions in the collapsed lists, so each lookup must pass the same list
    // its index was built from.
    if (!index_all(in_before, before) || !index_all(in_after, after)) return fail_oom();
    w.begin_array();
    for (size_t i = 0; i < after.count; ++i) {
        const env_kv &rec = after.items[i];
        size_t old_at = in_before.find(before.items, rec.name);
        // Names match without regard to case but values byte for byte: Path=a becoming PATH=b is
        // one "changed" under PATH, and becoming PATH=a is left out.
        if (old_at == string_index::npos)
            write_change(w, rec.name, "added", nullptr, rec.value);
        else if (std::strcmp(before.items[old_at].value, rec.value) != 0)
            write_change(w, rec.name, "changed", before.items[old_at].value, rec.value);
    }
    for (size_t i = 0; i < before.count; ++i) {
        const env_kv &rec = before.items[i];
        if (in_after.find(after.items, rec.name) == string_index::npos)
            write_change(w, rec.name, "removed", rec.value, nullptr);
    }
    w.end_array();
    return 0;
}
