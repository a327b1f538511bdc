// Pushing a scope's session file to the running session.  The variables are
// those the session file holds (its own rules first), less what the running
// session cannot take; a whole "$PATH" entry is expanded here as systemd's
// generator would at login, against the PATH the manager has now.  What was
// pushed is remembered beside the session file, per scope and per bus, so
// that the next push unsets what the store no longer holds.  The first push
// on a bus has no memory, and the manager's PATH is the login's, made from
// the store as it was then: the scope's newest backup (the store before its
// latest change) tells what of it the store has given up since, as far as
// the latest change goes; what earlier changes took out stays until the
// next login.  Both files are read and written in session_memory.
//
// Both scopes push to the one manager, while a login reads the system's
// session file first and the user's after it.  So a push follows the other
// scope's session file as the login would: the system's leaves alone what
// the user's holds (but for a user PATH that extends the inherited one), and
// the user's puts back the system's value of a name it no longer holds.
#include "session_push.hpp"

#include <cstdio>
#include <cstring>

#include "../platform/os.hpp"
#include "../platform/session_bus.hpp"
#include "../util/ascii.hpp"
#include "context.hpp"
#include "diff.hpp"
#include "export_script.hpp"
#include "json.hpp"
#include "path_edit.hpp"
#include "session_file.hpp"
#include "session_memory.hpp"
#include "store.hpp"

namespace {

// What the push holds: the variables it sends, the names it leaves out and
// why, the names of the previous push it leaves alone, and the PATH entries
// it adds to the running PATH.
struct push_plan {
    kv_list set;          // in the session file's order, one record a name
    kv_list skipped;      // name, reason (static text copied)
    kv_list kept;         // name: pushed before, left alone now, still remembered
    path_list added;      // PATH entries that are the store's, not the base's
    owned_str path_base;  // what PATH's "$PATH" stood for; null when nothing did
    owned_str path_kept;  // the PATH an earlier push sent, when PATH is left alone
};

// A scope's session file by name, as a login reads it: the records the file
// writes, the last of equal names (the one whose value stands).
struct session_names {
    kv_list store;
    string_index by_name{kv_name_key, false};

    // The record that stands for name, or null.
    const env_kv *find(const char *name) const noexcept {
        const size_t at = by_name.find(store.items, name);
        return at == string_index::npos ? nullptr : &store.items[at];
    }
};

// Indexes the session file's records of names.store.  False when memory runs
// out.
bool index_session_file(session_names &names) noexcept {
    if (!names.by_name.reserve(names.store.count)) return false;
    for (size_t i = names.store.count; i-- > 0;)  // from the end: the first added stands
        if (session_skip_reason(names.store.items[i]) == nullptr &&
            !names.by_name.add(names.store.items, i))
            return false;
    return true;
}

// Loads the other scope's store beside ctx's into other, without a word: a
// store that is missing, cannot be read or whose path does not fit is an
// empty one, for it only refines this push.  0, or -1 with "out of memory".
int load_other_scope(const op_context &ctx, session_names &other) noexcept {
    const scope_id scope = ctx.scope == scope_id::user ? scope_id::system : scope_id::user;
    char path[k_path_buf];
    const int n =
        std::snprintf(path, sizeof path, "%s/%s", ctx.data_dir.get(), scope_info(scope).store_file);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) return 0;
    op_context other_ctx;
    other_ctx.scope = scope;
    other_ctx.data_dir.reset(env_strdup(ctx.data_dir.get()));
    other_ctx.store_file.reset(env_strdup(path));
    if (other_ctx.data_dir == nullptr || other_ctx.store_file == nullptr) return fail_oom();
    store_problem problem;
    const status st = store_read(other_ctx, other.store, problem);
    if (st == status::out_of_memory) return fail_oom();
    if (st != status::ok) other.store.clear();
    return index_session_file(other) ? 0 : fail_oom();
}

// True when the user's session file holds name for a login to lay over the
// system's value: a user PATH that names the inherited PATH extends the
// system's instead.
bool user_value_wins(const session_names &user, const char *name) noexcept {
    const env_kv *rec = user.find(name);
    return rec != nullptr && !(env_name_is_path(rec->name) && holds_path_reference(rec->value));
}

const char k_user_wins[] = "the user scope sets it, and the user's value wins";
const char k_no_running_path[] =
    "the running session's PATH could not be read, so $PATH cannot be expanded";
const char k_manager_has_no_path[] =
    "the systemd user manager holds no PATH, so $PATH cannot be expanded";

// The directories a session's PATH is made of before any store adds to
// it: a login's PATH holds them whatever the store held.
constexpr const char *k_standard_dirs[] = {"/usr/local/sbin", "/usr/local/bin",  "/usr/sbin",
                                           "/usr/bin",        "/sbin",           "/bin",
                                           "/usr/games",      "/usr/local/games"};

bool is_standard_dir(const char *entry) noexcept {
    for (const char *dir : k_standard_dirs)
        if (std::strcmp(entry, dir) == 0) return true;
    return false;
}

// A stored PATH's own entries by where they stand against its first whole
// "$PATH" entry, which is where the expansion puts the base: those before
// it (their order against the base's copies does not matter, they come
// first) and those after it, in order, first copies only.  A PATH without
// such an entry has none.
struct path_sides {
    path_list before, after;
    string_index before_at{path_entry_key, false}, after_at{path_entry_key, false};
};

// False when memory runs out.
bool split_sides(const char *value, path_sides &s) noexcept {
    path_list all;
    if (path_split(value, ':', all) != 0) return false;
    size_t ref = all.count;
    for (size_t i = 0; i < all.count && ref == all.count; ++i)
        if (is_path_reference(all.items[i].entry, std::strlen(all.items[i].entry))) ref = i;
    if (ref == all.count) return true;
    if (!s.before_at.reserve(all.count) || !s.after_at.reserve(all.count)) return false;
    for (size_t i = 0; i < all.count; ++i) {
        const char *e = all.items[i].entry;
        if (i == ref || e[0] == '\0' || is_path_reference(e, std::strlen(e)) ||
            s.before_at.find(s.before.items, e) != string_index::npos ||
            s.after_at.find(s.after.items, e) != string_index::npos)
            continue;
        path_list &to = i < ref ? s.before : s.after;
        string_index &at = i < ref ? s.before_at : s.after_at;
        if (to.push(e, std::strlen(e), "path") != 0 || !at.add(to.items, to.count - 1))
            return false;
    }
    return true;
}

// What the latest change took out of the stored PATH or moved, as far as
// the manager's PATH still holds it from the login: previous's own entries
// (previous holding a "$PATH" entry) that current (null: no PATH) does not
// hold at the same place, into out.  Before "$PATH" the place is that side.
// After it the base's copy comes first and keeps the login's order, so an
// entry keeps its place only while every entry before it there does too.
// The standard directories stay, and so do the entries of the other
// scope's PATH: the login's PATH holds them without this store.  0, or -1
// with "out of memory".
int taken_out_of_path(const char *previous, const char *current, const env_kv *other,
                      path_list &out) noexcept {
    path_sides was, now;
    path_list other_entries;
    string_index other_at(path_entry_key, false);
    if (!split_sides(previous, was) || !split_sides(current != nullptr ? current : "", now) ||
        path_split(other != nullptr ? other->value : "", ':', other_entries) != 0 ||
        !index_all(other_at, other_entries))
        return fail_oom();
    size_t same = 0;
    while (same < was.after.count && same < now.after.count &&
           std::strcmp(was.after.items[same].entry, now.after.items[same].entry) == 0)
        ++same;
    auto drop = [&](const char *e) {
        return is_standard_dir(e) || other_at.find(other_entries.items, e) != string_index::npos ||
               out.push(e, std::strlen(e), "path") == 0;
    };
    for (size_t i = 0; i < was.before.count; ++i) {
        const char *e = was.before.items[i].entry;
        if (now.before_at.find(now.before.items, e) == string_index::npos && !drop(e))
            return fail_oom();
    }
    for (size_t i = same; i < was.after.count; ++i)
        if (!drop(was.after.items[i].entry)) return fail_oom();
    return 0;
}

// The value of a stored PATH that names the inherited PATH, as systemd's
// generator makes it at login from the session file: each such entry
// becomes the base (its separator only with a base that is not empty),
// where the base is the running PATH less the entries the previous push
// added (the running PATH holds them, a login's would not); then every
// later copy of an entry goes, so that lookup finds what it finds after the
// login and repeated pushes never grow it.  The base also goes without the
// entries in dropped (what the latest change took out, on a first push).
// Empty entries are kept as the generator keeps them (their first copy).  A PATH without such an
// entry goes as stored.  The store's entries the base lacks go to added, and the base itself to
// base_used (for the memory).  A malloc'd text, or null when memory runs out.
char *expand_path(const char *value, const char *base, const push_memory &mem,
                  const path_list &dropped, path_list &added, owned_str &base_used) noexcept {
    path_list literals, base_entries;
    if (path_split(value, ':', literals) != 0 || path_split(base, ':', base_entries) != 0)
        return nullptr;
    string_index old_added(kv_name_key, false), gone(path_entry_key, false),
        origin(path_entry_key, false), seen(path_entry_key, false);
    if (!index_all(old_added, mem.path_added) || !index_all(gone, dropped) ||
        !origin.reserve(base_entries.count) || !seen.reserve(added.count + literals.count))
        return nullptr;
    for (size_t i = 0; i < added.count; ++i)
        if (!seen.add(added.items, i)) return nullptr;
    text_buf kept;
    bool first = true;
    for (size_t i = 0; base[0] != '\0' && i < base_entries.count; ++i) {
        const char *e = base_entries.items[i].entry;
        if (old_added.find(mem.path_added.items, e) != string_index::npos ||
            gone.find(dropped.items, e) != string_index::npos)
            continue;
        if (!origin.add(base_entries.items, i)) return nullptr;
        if (!first) kept.append(':');
        kept.append(e);
        first = false;
    }
    for (size_t i = 0; i < literals.count; ++i) {
        const char *e = literals.items[i].entry;
        if (e[0] == '\0' || is_path_reference(e, std::strlen(e)) ||
            origin.find(base_entries.items, e) != string_index::npos ||
            seen.find(added.items, e) != string_index::npos)
            continue;
        if (added.push(e, std::strlen(e), "path") != 0 || !seen.add(added.items, added.count - 1))
            return nullptr;
    }
    if (kept.failed()) return nullptr;
    text_buf out;
    const bool walked = walk_path_references(
        value, [&](const char *text, size_t len) { return out.append(text, len); },
        [&](path_ref_form form) {
            if (first) return !out.failed();  // an empty base adds no entry
            if (form == path_ref_form::sep_before) out.append(':');
            out.append(kept.data, kept.len);
            if (form == path_ref_form::sep_after) out.append(':');
            return !out.failed();
        });
    // The base is remembered even for a PATH that does not use it: the
    // next push may.
    base_used.reset(env_strdup(kept.data != nullptr ? kept.data : ""));
    if (base_used == nullptr) return nullptr;
    if (!walked) return env_strdup(value);
    if (out.failed()) return nullptr;
    if (out.data == nullptr) return env_strdup("");
    path_list expanded;
    if (path_split(out.data, ':', expanded) != 0) return nullptr;
    string_index copies(path_entry_key, false);
    if (!copies.reserve(expanded.count)) return nullptr;
    text_buf joined;
    joined.reserve(out.len + 1);
    for (size_t i = 0; i < expanded.count; ++i) {
        const size_t at = copies.find_or_add(expanded.items, expanded.items[i].entry, i);
        if (at == string_index::npos) return nullptr;
        if (at != i) continue;           // a later copy
        if (i != 0) joined.append(':');  // the first entry is a first copy
        joined.append(expanded.items[i].entry);
    }
    if (joined.failed()) return nullptr;
    if (joined.data == nullptr) return env_strdup("");
    char *text = joined.data;
    joined.data = nullptr;
    return text;
}

// Builds the plan from the store: base is the running PATH that "$PATH"
// stands for (null when it could not be read); own and other are the
// session files of this scope and of the other one (own matters to the
// user scope alone); previous_path is the scope's stored PATH before its
// latest change, given only for the first push on this bus; no_base_reason
// is why a PATH of "$PATH" is left out without a base (null: left out
// silently, as with no bus at all).  0, or -1 with "out of memory".
int plan_push(scope_id scope, const kv_list &store, const session_names &own,
              const session_names &other, const char *base, const push_memory &mem,
              const char *previous_path, const char *no_base_reason, push_plan &plan) noexcept {
    const bool system = scope == scope_id::system;
    string_index by_name(kv_name_key, false);
    if (!by_name.reserve(store.count)) return fail_oom();
    for (size_t i = 0; i < store.count; ++i) {
        const env_kv &rec = store.items[i];
        const char *reason = push_skip_reason(rec);
        if (reason == nullptr && system && user_value_wins(other, rec.name)) reason = k_user_wins;
        if (reason != nullptr) {
            if (plan.skipped.push(rec.name, reason, k_overlay_label) != 0) return fail_oom();
            continue;
        }
        const size_t at = by_name.find_or_add(plan.set.items, rec.name, plan.set.count);
        if (at == string_index::npos) return fail_oom();
        if (at < plan.set.count) {  // the same name again: its later value counts
            char *value = env_strdup(rec.value);
            if (value == nullptr) return fail_oom();
            std::free(plan.set.items[at].value);
            plan.set.items[at].value = value;
        } else if (plan.set.push(rec.name, rec.value, k_overlay_label) != 0) {
            return fail_oom();
        }
    }
    // What the previous push set and this one does not: unset, unless a
    // login would still give it a value.  The system push leaves alone a
    // name whose user value stands (it stays remembered, to be unset once
    // neither scope holds it); the user push gives a name its own session
    // file no longer holds the system's value back; a PATH goes back to the
    // running PATH without what the pushes added, rather than leaving the
    // manager without any PATH.
    string_index remembered(kv_name_key, false);
    if (!index_all(remembered, mem.names)) return fail_oom();
    bool path_kept = false;
    for (size_t i = 0; i < mem.names.count; ++i) {
        const char *name = mem.names.items[i].name;
        if (remembered.find(mem.names.items, name) != i ||
            by_name.find(plan.set.items, name) != string_index::npos)
            continue;
        const char *value = nullptr;
        if (system && user_value_wins(other, name)) {
            if (plan.kept.push(name, "", k_overlay_label) != 0) return fail_oom();
            path_kept = path_kept || std::strcmp(name, "PATH") == 0;
            continue;
        }
        if (!system && own.find(name) == nullptr) {
            const env_kv *rec = other.find(name);
            if (rec != nullptr && push_skip_reason(*rec) == nullptr) value = rec->value;
        }
        if (value == nullptr && std::strcmp(name, "PATH") == 0) value = "$PATH";
        if (value != nullptr && plan.set.push(name, value, k_overlay_label) != 0) return fail_oom();
    }
    // The first push on this bus finds the login's PATH in the manager,
    // made from the store as it was then.  What the latest change took out
    // of a stored PATH comes out of the base too; a PATH no longer stored
    // goes back to the base so cleaned, as a remembered one does.
    path_list dropped;
    if (previous_path != nullptr && base != nullptr && holds_path_reference(previous_path)) {
        const size_t at = by_name.find(plan.set.items, "PATH");
        const char *current = at == string_index::npos ? nullptr : plan.set.items[at].value;
        const env_kv *other_path = other.find("PATH");
        if (taken_out_of_path(previous_path, current, other_path, dropped) != 0) return -1;
        bool stored = at != string_index::npos;
        for (size_t i = 0; i < plan.skipped.count && !stored; ++i)
            stored = std::strcmp(plan.skipped.items[i].name, "PATH") == 0;
        if (!stored && !(system && user_value_wins(other, "PATH"))) {
            const char *value = "$PATH";
            if (!system && other_path != nullptr && push_skip_reason(*other_path) == nullptr)
                value = other_path->value;
            if (plan.set.push("PATH", value, k_overlay_label) != 0) return fail_oom();
        }
    }
    // On the first push on this bus the running PATH also holds the login's
    // copies of the stored PATH's own entries: they are the store's, not the
    // session's, so the base goes without them too (they are then
    // remembered as added, and a later delete takes them out).  The
    // standard directories and the other scope's entries stay.
    if (!mem.found && base != nullptr) {
        const size_t at = by_name.find(plan.set.items, "PATH");
        if (at != string_index::npos && holds_path_reference(plan.set.items[at].value) &&
            taken_out_of_path(plan.set.items[at].value, nullptr, other.find("PATH"), dropped) != 0)
            return -1;
    }
    // Without the running PATH, "$PATH" stands for nothing known: the
    // caller's own PATH (a terminal's, with its venv) is not the session's.
    // With no bus at all nothing is pushed, so nothing is missed either.
    size_t kept_count = 0;
    for (size_t i = 0; i < plan.set.count; ++i) {
        env_kv &rec = plan.set.items[i];
        if (env_name_is_path(rec.name) && base == nullptr && holds_path_reference(rec.value)) {
            if (no_base_reason != nullptr &&
                plan.skipped.push(rec.name, no_base_reason, k_overlay_label) != 0)
                return fail_oom();
            kv_record_free(rec);
            continue;
        }
        if (env_name_is_path(rec.name) && base != nullptr) {
            owned_str used;
            char *value = expand_path(rec.value, base, mem, dropped, plan.added, used);
            if (value == nullptr) return fail_oom();
            std::free(rec.value);
            rec.value = value;
            if (used != nullptr && std::strcmp(rec.name, "PATH") == 0)
                plan.path_base = static_cast<owned_str &&>(used);
        }
        plan.set.items[kept_count++] = rec;
    }
    plan.set.count = kept_count;
    // A PATH left alone keeps what the pushes added to it, and the base and
    // value the last one sent, which the next push expands against.
    for (size_t i = 0; path_kept && i < mem.path_added.count; ++i) {
        const char *e = mem.path_added.items[i].name;
        if (plan.added.push(e, std::strlen(e), "path") != 0) return fail_oom();
    }
    if (path_kept && mem.path_base != nullptr && mem.path_pushed != nullptr) {
        plan.path_base.reset(env_strdup(mem.path_base.get()));
        plan.path_kept.reset(env_strdup(mem.path_pushed.get()));
        if (plan.path_base == nullptr || plan.path_kept == nullptr) return fail_oom();
    }
    return 0;
}

// The value of name in a list, or null.
const char *value_in(const kv_list &list, const string_index &index, const char *name) noexcept {
    const size_t at = index.find(list.items, name);
    return at == string_index::npos ? nullptr : list.items[at].value;
}

// What a push or a diff starts from: the store, the other scope's, the bus,
// its memory and the manager's environment.
struct session_view {
    op_context ctx;
    session_names own;    // the scope's store
    session_names other;  // the other scope's
    session_bus bus;
    bus_reply opened;  // absent: no bus at all
    char bus_id[33] = "";
    push_memory memory;
    kv_list running;    // the manager's environment
    bus_reply manager;  // how reading it went
    push_plan plan;
};

// Fills view for scope.  0; or -1 with the store's message or "out of
// memory".
int open_view(session_view &v, scope_id scope) noexcept {
    const status opened = open_context(v.ctx, scope);
    if (opened != status::ok) return -1;
    const status st = store_load(v.ctx, v.own.store);
    if (st != status::ok && st != status::missing) return -1;
    if (!index_session_file(v.own)) return fail_oom();
    if (load_other_scope(v.ctx, v.other) != 0) return -1;
    v.opened = v.bus.open();
    if (v.opened.state == bus_state::out_of_memory) return fail_oom();
    if (v.opened.state == bus_state::ok) {
        v.bus.bus_id(v.bus_id);
        if (read_memory(v.ctx, v.bus_id, v.memory) != 0) return -1;
        v.manager = v.bus.manager_environment(v.running);
        if (v.manager.state == bus_state::out_of_memory) return fail_oom();
    } else {
        v.manager = v.opened;
    }
    const char *base = nullptr;
    if (v.manager.state == bus_state::ok) {
        string_index index(kv_name_key, false);
        if (!index_all(index, v.running)) return fail_oom();
        base = value_in(v.running, index, "PATH");
        // The manager holds what the last push sent: its base stands.
        if (base != nullptr && v.memory.path_base != nullptr && v.memory.path_pushed != nullptr &&
            std::strcmp(base, v.memory.path_pushed.get()) == 0)
            base = v.memory.path_base.get();
    }
    // No memory of this bus: the store before its latest change tells what
    // the login's PATH may still hold that the store gave up since.
    owned_str previous;
    if (base != nullptr && !v.memory.found && previous_stored_path(v.ctx, previous) != 0) return -1;
    // Why "$PATH" has no base: nothing to say with no bus at all, for then
    // nothing is pushed.
    const char *no_base_reason = v.opened.state == bus_state::absent ? nullptr
                                 : v.manager.state == bus_state::ok  ? k_manager_has_no_path
                                                                     : k_no_running_path;
    return plan_push(scope, v.own.store, v.own, v.other, base, v.memory, previous.get(),
                     no_base_reason, v.plan);
}

void write_names(json_writer &w, const kv_list &list) noexcept {
    w.begin_array();
    for (size_t i = 0; i < list.count; ++i) w.string(list.items[i].name);
    w.end_array();
}

// {"state", "message"} of one side of a push.
void write_side(json_writer &w, const char *key, const char *state, const char *message) noexcept {
    w.key(key);
    w.begin_object();
    w.key("state");
    w.string(state);
    w.key("message");
    w.string(message);
    w.end_object();
}

// The state of a side and its message for users, into message; who is
// null for a manager whose environment could not be read.
const char *side_state(const bus_reply &reply, bool bus_present, const char *who,
                       char (&message)[384]) noexcept {
    message[0] = '\0';
    switch (reply.state) {
        case bus_state::ok:
            return "applied";
        case bus_state::absent:
            std::snprintf(
                message, sizeof message, "%s",
                bus_present ? "no systemd user manager on the session bus" : "no session bus");
            return "absent";
        default:
            if (who == nullptr)
                std::snprintf(message, sizeof message,
                              "cannot read the systemd user manager's environment: %s",
                              reply.detail);
            else
                std::snprintf(message, sizeof message, "cannot tell %s: %s", who, reply.detail);
            return "failed";
    }
}

}  // namespace

// The login session's own variables: the manager and the bus hold them for
// the session that started them, never from a store.
constexpr const char *k_login_session_names[] = {"NOTIFY_SOCKET", "XDG_SEAT", "XDG_SESSION_ID",
                                                 "XDG_VTNR"};

bool is_pushable_name(const char *name) noexcept {
    if (!is_shell_name(name)) return false;
    for (const char *own : k_login_session_names)
        if (std::strcmp(name, own) == 0) return false;
    return true;
}

bool has_control_bytes(const char *value) noexcept {
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(value); *p != '\0'; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

// The session file's reasons already leave out every name that is not a
// shell name and every value that is not valid UTF-8.
const char *push_skip_reason(const env_kv &rec) noexcept {
    if (const char *reason = session_skip_reason(rec)) return reason;
    if (!is_pushable_name(rec.name)) return "the login session's own variable";
    if (has_control_bytes(rec.value)) return "the value holds control characters";
    return nullptr;
}

char *build_session_apply(scope_id scope) noexcept {
    session_view v;
    if (open_view(v, scope) != 0) return nullptr;
    const bool bus_present = v.opened.state == bus_state::ok;
    const push_plan &plan = v.plan;

    kv_list unset;
    bus_reply systemd = v.manager, activation = v.opened;
    // A manager whose environment could not be read is told nothing: what
    // to unset and which PATH entries are the pushes' rest on what it holds.
    const bool read_failed = bus_present && v.manager.state == bus_state::failed;
    if (bus_present) {
        if (v.manager.state == bus_state::ok) {
            string_index in_set(kv_name_key, false), kept(kv_name_key, false);
            if (!index_all(in_set, plan.set) || !index_all(kept, plan.kept))
                return fail_oom(), nullptr;
            for (size_t i = 0; i < v.memory.names.count; ++i) {
                const char *name = v.memory.names.items[i].name;
                if (in_set.find(plan.set.items, name) == string_index::npos &&
                    kept.find(plan.kept.items, name) == string_index::npos &&
                    unset.push(name, "", k_overlay_label) != 0)
                    return fail_oom(), nullptr;
            }
            const char **names =
                static_cast<const char **>(std::malloc((unset.count + 1) * sizeof(const char *)));
            if (names == nullptr) return fail_oom(), nullptr;
            for (size_t i = 0; i < unset.count; ++i) names[i] = unset.items[i].name;
            systemd =
                v.bus.manager_unset_and_set(names, unset.count, plan.set.items, plan.set.count);
            std::free(names);
        }
        activation = v.bus.update_activation_environment(plan.set.items, plan.set.count);
    }
    if (systemd.state == bus_state::out_of_memory || activation.state == bus_state::out_of_memory)
        return fail_oom(), nullptr;
    const bool manager_took = systemd.state == bus_state::ok;
    char message[k_path_buf + 128] = "";
    char path[k_path_buf];
    const bool have_path = memory_path(v.ctx, path);
    // Memory without the bus's id could never be read back: none is kept.
    const bool remember = manager_took && v.bus_id[0] != '\0';
    if (remember && write_memory(v.ctx, v.bus_id, plan.set, plan.kept, plan.added,
                                 plan.path_base.get(), plan.path_kept.get()) != 0) {
        if (!have_path) std::snprintf(path, sizeof path, "%s", "(path too long)");
        std::snprintf(message, sizeof message,
                      "the push is not remembered: failed to write %s; the next push cannot "
                      "unset what it set",
                      path);
    }
    // The manager refuses the whole call for one name it will not take:
    // the memory goes, so that the next push does not send the same unsets
    // for ever (what it named stays until the next login).  A manager that
    // did not answer, or refused the caller (access, a restart), refused
    // nothing of what was sent: the memory stays for the next push.
    if (bus_present && v.manager.state == bus_state::ok && systemd.state == bus_state::failed &&
        systemd.bad_args && have_path)
        remove_file(path);
    if (!manager_took) unset.clear();

    char systemd_message[384], activation_message[384];
    const char *systemd_state = side_state(
        systemd, bus_present, read_failed ? nullptr : "the systemd user manager", systemd_message);
    const char *activation_state =
        side_state(activation, false, "the session bus", activation_message);
    json_writer w(json_writer::style::compact);
    w.begin_object();
    w.key("scope");
    w.string(scope_info(scope).name);
    write_side(w, "systemd", systemd_state, systemd_message);
    write_side(w, "activation", activation_state, activation_message);
    w.key("pushed");
    if (manager_took || activation.state == bus_state::ok)
        write_names(w, plan.set);
    else
        w.begin_array(), w.end_array();
    w.key("unset");
    write_names(w, unset);
    w.key("skipped");
    w.begin_array();
    for (size_t i = 0; i < plan.skipped.count; ++i) {
        w.begin_object();
        w.key("name");
        w.string(plan.skipped.items[i].name);
        w.key("reason");
        w.string(plan.skipped.items[i].value);
        w.end_object();
    }
    w.end_array();
    w.key("message");
    w.string(message);
    w.end_object();
    return w.finish(nullptr, "failed to serialize session JSON");
}

char *build_session_diff(scope_id scope) noexcept {
    session_view v;
    if (open_view(v, scope) != 0) return nullptr;
    json_writer w(json_writer::style::compact);
    w.begin_object();
    w.key("scope");
    w.string(scope_info(scope).name);
    w.key("changes");
    w.begin_array();
    const char *state = v.manager.state == bus_state::ok       ? "present"
                        : v.manager.state == bus_state::absent ? "absent"
                                                               : "failed";
    if (v.manager.state == bus_state::ok) {
        string_index running(kv_name_key, false), in_set(kv_name_key, false),
            kept(kv_name_key, false);
        if (!index_all(running, v.running) || !index_all(in_set, v.plan.set) ||
            !index_all(kept, v.plan.kept))
            return fail_oom(), nullptr;
        for (size_t i = 0; i < v.plan.set.count; ++i) {
            const env_kv &rec = v.plan.set.items[i];
            const char *now = value_in(v.running, running, rec.name);
            if (now == nullptr)
                write_change(w, rec.name, "added", nullptr, rec.value);
            else if (std::strcmp(now, rec.value) != 0)
                write_change(w, rec.name, "changed", now, rec.value);
        }
        for (size_t i = 0; i < v.memory.names.count; ++i) {
            const char *name = v.memory.names.items[i].name;
            const char *now = value_in(v.running, running, name);
            if (now != nullptr && in_set.find(v.plan.set.items, name) == string_index::npos &&
                kept.find(v.plan.kept.items, name) == string_index::npos)
                write_change(w, name, "removed", now, nullptr);
        }
    }
    w.end_array();
    w.key("systemd");
    w.string(state);
    // Why, in the words the push's systemd side would use.
    if (v.manager.state != bus_state::ok && v.manager.state != bus_state::absent) {
        const bool bus_present = v.opened.state == bus_state::ok;
        char message[384];
        side_state(v.manager, bus_present, bus_present ? nullptr : "the systemd user manager",
                   message);
        w.key("message");
        w.string(message);
    }
    w.end_object();
    return w.finish(nullptr, "failed to serialize session JSON");
}
