// The one road of every change, for one edit or a batch: the edits applied
// to one loaded copy of the store with an index by name (a batch of any size
// costs about one change), then one backup, one store, the process, the
// generated files.  The one-edit operations (set, delete, the PATH edits)
// are batches of one here; env_apply's documents are decoded into edits by
// changes_doc.cpp.
#include "apply.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "../platform/os.hpp"
#include "backups.hpp"
#include "changes_doc.hpp"
#include "diff.hpp"
#include "json.hpp"
#include "merged_view.hpp"
#include "names.hpp"
#include "store.hpp"

namespace {

// The checks of an edit that need no store, with the messages of its
// one-edit operation.  0, or -1 with the message.
int check_alone(const edit &e) noexcept {
    switch (e.op) {
        case edit_op::set:
            if (env_validate_name(e.name) != 0) return -1;
            if (e.value == nullptr) {
                env_set_error("NULL value");
                return -1;
            }
            if (env_name_is_path(e.name) && check_path_has_entries(e.value) != 0) return -1;
            return check_value_length(e.name, e.value);
        case edit_op::del:
            if (env_validate_name(e.name) != 0) return -1;
            if (!env_name_is_protected(e.name)) return 0;
            env_set_error(
                "refused: '%s' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) — deleting "
                "bricks shells",
                e.name);
            return -1;
        case edit_op::path_add:
            return check_path_edit(e.entry, path_edit::add, e.index);
        case edit_op::path_del:
            return check_path_edit(e.entry, path_edit::del, e.index);
        case edit_op::path_move:
            return check_path_edit(e.entry, path_edit::move, e.index);
        case edit_op::path_clean:
        case edit_op::replace_all:
            return 0;
    }
    return 0;
}

// "change N: <message>" in place of the message, for a batch; running out of
// memory is "out of memory" wherever it happens.
int numbered_failure(size_t position) noexcept {
    if (std::strcmp(env_last_error(), "out of memory") == 0) return -1;
    char message[512];
    std::snprintf(message, sizeof message, "%s", env_last_error());
    env_set_error("change %zu: %s", position + 1, message);
    return -1;
}

// The loaded store under edit: each name's live records by index (names
// folded as env_name_casecmp folds them), deleted records marked until the
// end, the values the edits replaced (to tell a change that changes nothing),
// and what each edit does to the process, replayed once the store is saved.
// Allocation failures throw std::bad_alloc, which run_edits turns into "out
// of memory".
class store_editor {
public:
    explicit store_editor(store_change &change)
        : change_(change),
          dead_(change.store.count),
          loaded_count_(change.store.count),
          originals_(change.store.count, nullptr) {
        index_all();
    }
    store_editor(const store_editor &) = delete;
    store_editor &operator=(const store_editor &) = delete;
    ~store_editor() { forget_originals(); }

    // 0, or -1 with the edit's message; position is the edit's place in its
    // batch.
    int apply(const edit &e, size_t position) {
        switch (e.op) {
            case edit_op::set:
                if (check_one_spelling(e.name) != 0) return -1;
                set(e.name, e.value);
                remember_spelling(e.name, position);
                process_.push_back({e.op, spelling_of(e.name), e.value, {}});
                return 0;
            case edit_op::del:
                return del(e.name);
            case edit_op::path_add:
                return edit_path_value(e, path_edit::add);
            case edit_op::path_del:
                return edit_path_value(e, path_edit::del);
            case edit_op::path_move:
                return edit_path_value(e, path_edit::move);
            case edit_op::path_clean:
                return clean_path_value(e);
            case edit_op::replace_all:
                replaced_ = replaced_ || !same_records(change_.store, *e.vars);
                // The store as loaded is kept: the backup is taken of it.
                if (!store_replaced_) replaced_store_ = static_cast<kv_list &&>(change_.store);
                store_replaced_ = true;
                change_.store = static_cast<kv_list &&>(*e.vars);
                forget_originals();
                loaded_count_ = change_.store.count;
                originals_.assign(loaded_count_, nullptr);
                dead_.assign(loaded_count_, false);
                index_all();
                process_.push_back({e.op, {}, nullptr, {}});
                return 0;
        }
        return -1;
    }

    // True when the edits leave the store other than it was loaded: a
    // change that changes nothing writes nothing, not even a backup.
    bool changed() const noexcept {
        if (replaced_) return true;
        const kv_list &store = change_.store;
        for (size_t i = 0; i < store.count; ++i) {
            const bool loaded = i < loaded_count_;
            if (loaded == dead_[i]) return true;  // a loaded record gone, or a new one kept
            if (loaded && originals_[i] != nullptr &&
                std::strcmp(originals_[i], store.items[i].value) != 0)
                return true;
        }
        return false;
    }

    // The store as it was loaded, borrowing the editor's strings (valid
    // until compact()): what the backup of the change holds.
    std::vector<env_kv> loaded_records() const {
        if (store_replaced_)
            return {replaced_store_.items, replaced_store_.items + replaced_store_.count};
        std::vector<env_kv> out(change_.store.items, change_.store.items + loaded_count_);
        for (size_t i = 0; i < loaded_count_; ++i)
            if (originals_[i] != nullptr) out[i].value = originals_[i];
        return out;
    }

    // Drops the deleted records; the rest keep their order.
    void compact() noexcept {
        kv_list &store = change_.store;
        size_t kept = 0;
        for (size_t i = 0; i < store.count; ++i) {
            if (dead_[i])
                kv_record_free(store.items[i]);
            else
                store.items[kept++] = store.items[i];
        }
        store.count = kept;
    }

    // Changes the process as each edit says, in order.  0, or -1 with the
    // message.
    int change_process() noexcept;

    // What each clean of the batch found, in order.
    const std::vector<path_clean_report> &cleans() const noexcept { return cleans_; }

    // Beyond this many sets in a row, the process gets them in one rebuild.
    static constexpr size_t k_process_bulk = 64;

private:
    struct process_step {
        edit_op op;
        std::string name;                  // set: the stored spelling; del: the caller's
        const char *value;                 // set
        std::vector<std::string> dropped;  // del: the spellings of the records removed
    };

    // The first spelling a batch set a name with, and where.
    struct batch_spelling {
        const char *name;
        size_t position;
    };

    static bool same_records(const kv_list &a, const kv_list &b) noexcept {
        if (a.count != b.count) return false;
        for (size_t i = 0; i < a.count; ++i)
            if (std::strcmp(a.items[i].name, b.items[i].name) != 0 ||
                std::strcmp(a.items[i].value, b.items[i].value) != 0)
                return false;
        return true;
    }

    void forget_originals() noexcept {
        for (char *&value : originals_) {
            std::free(value);
            value = nullptr;
        }
    }

    // Each name's records are a group, found by the index under the first
    // record ever held (live or not); its further records, rare, are listed
    // in more_.  No map of the whole store is built beyond the index.
    void index_all() {
        names_.clear();
        more_.clear();
        if (!names_.reserve(change_.store.count)) throw std::bad_alloc();
        for (size_t i = 0; i < change_.store.count; ++i) {
            const size_t group =
                names_.find_or_add(change_.store.items, change_.store.items[i].name, i);
            if (group == string_index::npos) throw std::bad_alloc();
            if (group != i) more_[group].push_back(i);
        }
    }

    // The group of name, or npos when the store never held it.
    size_t group_of(const char *name) const noexcept {
        return names_.find(change_.store.items, name);
    }

    // Calls f with each live record of a group, in store order.
    template <typename F>
    void for_each_live(size_t group, F f) const {
        if (!dead_[group]) f(group);
        auto found = more_.find(group);
        if (found == more_.end()) return;
        for (size_t i : found->second)
            if (!dead_[i]) f(i);
    }

    size_t first_live(size_t group) const {
        size_t first = string_index::npos;
        for_each_live(group, [&](size_t i) {
            if (first == string_index::npos) first = i;
        });
        return first;
    }

    std::string spelling_of(const char *name) {
        return change_.store.items[first_live(group_of(name))].name;
    }

    // Names compare without regard to letter case, so a batch that sets
    // two spellings of one name would silently keep only one of them.
    int check_one_spelling(const char *name) {
        const size_t group = group_of(name);
        if (group == string_index::npos) return 0;  // set by no edit before this one
        auto found = batch_spellings_.find(group);
        if (found == batch_spellings_.end() || std::strcmp(found->second.name, name) == 0) return 0;
        env_set_error(
            "%s and %s (change %zu) are one variable here: names compare without regard to "
            "letter case",
            name, found->second.name, found->second.position + 1);
        return -1;
    }

    // Records the spelling a set of this batch gave its name.
    void remember_spelling(const char *name, size_t position) {
        batch_spellings_.try_emplace(group_of(name), batch_spelling{name, position});
    }

    // The first live record of the name takes the value and keeps its
    // spelling and place, and any other record of it goes (every reader
    // takes one value per name); with none, the record is appended.
    void set(const char *name, const char *value) {
        kv_list &store = change_.store;
        const size_t group = group_of(name);
        const size_t at = group != string_index::npos ? first_live(group) : string_index::npos;
        if (at != string_index::npos) {
            for_each_live(group, [&](size_t i) {
                if (i != at) dead_[i] = true;
            });
            char *copy = env_strdup(value);
            if (copy == nullptr) throw std::bad_alloc();
            char *old = store.items[at].value;
            store.items[at].value = copy;
            // The loaded value is kept until the end, to tell whether the
            // change changed anything.
            if (at < loaded_count_ && originals_[at] == nullptr)
                originals_[at] = old;
            else
                std::free(old);
            return;
        }
        dead_.push_back(false);
        if (store.push(name, value, "overlay") != 0) throw std::bad_alloc();
        const size_t added = store.count - 1;
        if (group == string_index::npos) {
            if (names_.find_or_add(store.items, name, added) == string_index::npos)
                throw std::bad_alloc();
        } else {
            more_[group].push_back(added);  // the name again, after a delete
        }
    }

    // Every live record of the name goes; the process keeps it (the PATH
    // edits use this, and PATH is never changed in the process).
    void drop_all(const char *name) {
        const size_t group = group_of(name);
        if (group != string_index::npos) for_each_live(group, [&](size_t i) { dead_[i] = true; });
    }

    int del(const char *name) {
        const size_t group = group_of(name);
        process_step step{edit_op::del, name, nullptr, {}};
        if (group != string_index::npos)
            for_each_live(group, [&](size_t i) {
                step.dropped.push_back(change_.store.items[i].name);
                dead_[i] = true;
            });
        if (step.dropped.empty()) {
            env_set_error("variable '%s' not found in %s store", name,
                          scope_info(change_.ctx.scope).name);
            return -1;
        }
        process_.push_back(static_cast<process_step &&>(step));
        return 0;
    }

    // The stored PATH as the edits before this one left it (its last
    // record, as the merged view takes it), or null when none is stored.
    const char *stored_path() {
        const size_t group = group_of("PATH");
        if (group == string_index::npos) return nullptr;
        size_t last = string_index::npos;
        for_each_live(group, [&](size_t i) { last = i; });
        return last != string_index::npos ? change_.store.items[last].value : nullptr;
    }

    // The PATH a $PATH entry stands for: the scope's native PATH, else a
    // login's.  Null with the message when it cannot be read.
    const char *inherited_path() {
        if (inherited_path_ == nullptr) {
            kv_list none;
            char *raw = nullptr;
            if (logical_path(change_.ctx.scope, none, &raw) != 0) return nullptr;
            inherited_path_.reset(raw);
        }
        return inherited_path_.get();
    }

    // A PATH edit; the process PATH is protected, so it changes the store
    // only.  With no PATH stored the edit builds on the inherited one, so
    // that what login shells add to PATH later still reaches them.
    int edit_path_value(const edit &e, path_edit op) {
        const char *stored = stored_path();
        const char *path = stored != nullptr ? stored : "$PATH";
        const char *inherited = nullptr;
        if (holds_path_reference(path) && (inherited = inherited_path()) == nullptr) return -1;
        owned_str joined;
        if (edited_path(path, inherited, e.entry, op, e.index, joined) != 0) return -1;
        return store_path(stored, joined.get());
    }

    // Stores an edited PATH (stored: the PATH stored before, or null).  A
    // PATH that is the inherited one and nothing else stores nothing: the
    // edits took back what was added, and PATH is as if never set.
    int store_path(const char *stored, const char *joined) {
        if (is_path_reference(joined, std::strlen(joined))) {
            if (stored != nullptr) drop_all("PATH");
            return 0;
        }
        set("PATH", joined);
        return 0;
    }

    // A clean of the PATH, on the PATH the edits before it left (the
    // inherited one when none is stored); its report joins cleans().
    int clean_path_value(const edit &e) {
        const char *stored = stored_path();
        const char *path = stored != nullptr ? stored : "$PATH";
        const char *inherited = nullptr;
        if (holds_path_reference(path) && (inherited = inherited_path()) == nullptr) return -1;
        cleans_.emplace_back();
        owned_str joined;
        if (cleaned_path(path, inherited, e.all, joined, cleans_.back()) != 0) return -1;
        if (joined == nullptr) return 0;  // nothing to remove
        return store_path(stored, joined.get());
    }

    // The sets of process_[from, to) put in the process; their records join
    // names.  0, or -1 with the message.
    int set_in_process(size_t from, size_t to, std::vector<env_kv> &names);
    void unset_in_process(size_t from, size_t to);
    int restore_in_process() noexcept;

    store_change &change_;
    std::vector<bool> dead_;
    size_t loaded_count_;            // records [0, loaded_count_) came from the loaded store
    std::vector<char *> originals_;  // a loaded record's value before its first set, else null
    bool replaced_ = false;          // a restore replaced the store with other records
    bool store_replaced_ = false;    // a restore replaced the store (with the same records or not)
    kv_list replaced_store_;         // the store as loaded, once a restore replaced it
    string_index names_{kv_name_key, true};                 // each name's group, ignoring case
    std::unordered_map<size_t, std::vector<size_t>> more_;  // a group's further records
    std::unordered_map<size_t, batch_spelling> batch_spellings_;  // by group
    std::vector<process_step> process_;
    owned_str inherited_path_;
    std::vector<path_clean_report> cleans_;
};

int store_editor::set_in_process(size_t from, size_t to, std::vector<env_kv> &names) {
    std::vector<env_kv> run;
    for (size_t i = from; i < to; ++i) {
        env_kv rec{const_cast<char *>(process_[i].name.c_str()),
                   const_cast<char *>(process_[i].value), nullptr};
        run.push_back(rec);
        names.push_back(rec);
    }
    // setenv scans the whole environment each time: a long run of sets is
    // applied in one rebuild of it, with the same result as one by one.
    if (run.size() >= k_process_bulk) return process_apply(run.data(), run.size());
    for (const env_kv &rec : run)
        if (process_set(change_.ctx.scope, rec.name, rec.value) != 0) return -1;
    return 0;
}

// The deletes of process_[from, to) made in the process, in either scope: a
// delete leaves the process without the name.
void store_editor::unset_in_process(size_t from, size_t to) {
    std::vector<env_kv> names;
    for (size_t i = from; i < to; ++i) {
        // "foo" may have removed a stored "FOO": every spelling goes.
        names.push_back({const_cast<char *>(process_[i].name.c_str()), nullptr, nullptr});
        for (const std::string &name : process_[i].dropped)
            names.push_back({const_cast<char *>(name.c_str()), nullptr, nullptr});
    }
    unset_names(names.data(), names.size());
}

int store_editor::change_process() noexcept {
    const bool user = change_.ctx.scope == scope_id::user;
    try {
        // The names the sets gave, whose other spellings go in one pass at
        // the end: the same as after each set, as a later edit of the name
        // keeps the stored spelling.
        std::vector<env_kv> set_names;
        for (size_t i = 0; i < process_.size();) {
            const process_step &step = process_[i];
            if (step.op == edit_op::set) {
                size_t end = i;
                while (end < process_.size() && process_[end].op == edit_op::set) ++end;
                if (user && set_in_process(i, end, set_names) != 0) return -1;
                i = end;
                continue;
            }
            if (step.op == edit_op::del) {
                size_t end = i;
                while (end < process_.size() && process_[end].op == edit_op::del) ++end;
                unset_in_process(i, end);
                i = end;
                continue;
            }
            if (restore_in_process() != 0) {
                return -1;
            }
            ++i;
        }
        return user ? unset_other_spellings(set_names.data(), set_names.size()) : 0;
    } catch (const std::bad_alloc &) {
        return fail_oom();
    }
}

// Each name once, as the merged view sees a store that holds one twice: the
// first spelling with the last value.
int store_editor::restore_in_process() noexcept {
    kv_list effective;
    if (collapse_case_twins(change_.store.items, change_.store.count, effective) != 0) return -1;
    if (process_apply(effective.items, effective.count) != 0) return -1;
    return unset_other_spellings(effective.items, effective.count);
}

// A copy of the store as loaded, for a preview to compare with.
int copy_store(const kv_list &from, kv_list &to) noexcept {
    for (size_t i = 0; i < from.count; ++i)
        if (to.push(from.items[i].name, from.items[i].value, "overlay") != 0) return fail_oom();
    return 0;
}

// One clean's report: {"removed": [{"index", "entry", "why": "missing" |
// "repeat", "inherited": 0 | 1}], "kept_relative": [..], "inherited_left"}.
void write_clean(json_writer &w, const path_clean_report &r) {
    w.begin_object();
    w.key("removed");
    w.begin_array();
    for (const path_clean_report::removal &e : r.removed) {
        w.begin_object();
        w.key("index");
        w.integer(static_cast<int64_t>(e.index));
        w.key("entry");
        w.string(e.entry.data(), e.entry.size());
        w.key("why");
        w.string(e.repeat ? "repeat" : "missing");
        w.key("inherited");
        w.integer(e.inherited ? 1 : 0);
        w.end_object();
    }
    w.end_array();
    w.key("kept_relative");
    w.begin_array();
    for (const std::string &entry : r.kept_relative) w.string(entry.data(), entry.size());
    w.end_array();
    w.key("inherited_left");
    w.integer(static_cast<int64_t>(r.inherited_left));
    w.end_object();
}

// The preview: {"scope", "changes"}, and after them, only when the batch
// cleaned the PATH, "path_clean": one report a clean, in batch order (a
// member hosts that send no clean never see).
char *write_preview(scope_id scope, const kv_list &before, const kv_list &after,
                    const std::vector<path_clean_report> &cleans) noexcept {
    json_writer w(json_writer::style::compact);
    w.begin_object();
    w.key("scope");
    w.string(scope_info(scope).name);
    w.key("changes");
    if (write_store_changes(w, before, after) != 0) return nullptr;
    if (!cleans.empty()) {
        w.key("path_clean");
        w.begin_array();
        for (const path_clean_report &r : cleans) write_clean(w, r);
        w.end_array();
    }
    w.end_object();
    return w.finish(nullptr, "failed to serialize preview JSON");
}

// Writes what the edited store holds, in the order every change keeps.
int commit(store_change &change, store_editor &editor, const pending_backup &backup) noexcept {
    if (write_backup(backup, change.ctx.backup_dir.get()) != 0) return -1;
    if (store_save(change.ctx, change.store) != 0) return -1;
    if (editor.change_process() != 0) return -1;
    return finish_change(change);
}

int run_opened(store_change &change, const edit *edits, size_t count, const run_options &options,
               char **preview) {
    kv_list before;
    if (preview != nullptr && copy_store(change.store, before) != 0) return -1;
    store_editor editor(change);
    for (size_t i = 0; i < count; ++i)
        if (editor.apply(edits[i], i) != 0) return options.numbered ? numbered_failure(i) : -1;
    const bool changed = editor.changed() || change.kept_aside;
    pending_backup backup;
    if (preview == nullptr && changed) {
        // Taken of the store as loaded, and only when something changes.
        const std::vector<env_kv> loaded = editor.loaded_records();
        if (prepare_backup(change.ctx.scope, loaded.data(), loaded.size(), backup) != 0) return -1;
    }
    editor.compact();
    if (preview == nullptr) return changed ? commit(change, editor, backup) : 0;
    *preview = write_preview(change.ctx.scope, before, change.store, editor.cleans());
    return *preview != nullptr ? 0 : -1;
}

}  // namespace

int run_edits(scope_id scope, const edit *edits, size_t count, const run_options &options,
              char **preview) noexcept {
    if (preview != nullptr) *preview = nullptr;
    for (size_t i = 0; i < count; ++i)
        if (check_alone(edits[i]) != 0) return options.numbered ? numbered_failure(i) : -1;
    try {
        store_change change;
        if (open_change(change, scope, options.policy) != 0) return -1;
        return run_opened(change, edits, count, options, preview);
    } catch (const std::bad_alloc &) {
        return fail_oom();
    }
}

int set_variable(scope_id scope, const char *name, const char *value) noexcept {
    edit e{edit_op::set};
    e.name = name;
    e.value = value;
    return run_edits(scope, &e, 1, run_options{});
}

int delete_variable(scope_id scope, const char *name) noexcept {
    edit e{edit_op::del};
    e.name = name;
    return run_edits(scope, &e, 1, run_options{});
}

int edit_path(scope_id scope, const char *entry, path_edit op, int32_t index) noexcept {
    edit e{op == path_edit::add   ? edit_op::path_add
           : op == path_edit::del ? edit_op::path_del
                                  : edit_op::path_move};
    e.entry = entry;
    e.index = index;
    return run_edits(scope, &e, 1, run_options{});
}

int apply_changes(scope_id scope, const char *changes_json) noexcept {
    changes_document doc;
    std::unique_ptr<edit[]> edits;
    if (decode_changes(changes_json, doc, edits) != 0) return -1;
    if (doc.count == 0) return 0;  // nothing to change, nothing written
    run_options options;
    options.numbered = true;
    return run_edits(scope, edits.get(), doc.count, options);
}

char *preview_changes(scope_id scope, const char *changes_json) noexcept {
    changes_document doc;
    std::unique_ptr<edit[]> edits;
    if (decode_changes(changes_json, doc, edits) != 0) return nullptr;
    run_options options;
    options.numbered = true;
    char *text = nullptr;
    return run_edits(scope, edits.get(), doc.count, options, &text) == 0 ? text : nullptr;
}
