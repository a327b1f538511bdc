// Backup snapshots: the shared "backups" directory, the document written
// before every change, the newest-first scan and the pruning to 20 files.
// A backup never overwrites a file, and pruning never removes the backup the
// same call has just written.
#include "backups.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../platform/os.hpp"
#include "internal.hpp"
#include "store.hpp"

uint32_t g_backup_seq = 0;

namespace {

// The backup directory and a file in it must fit this many bytes with NUL.
constexpr size_t k_backup_path = k_path_max;
// Names tried before giving up when other processes took each one first.
constexpr int k_name_attempts = 64;

bool has_json_suffix(const char *name, size_t len) noexcept {
    return len > 5 && std::memcmp(name + len - 5, ".json", 5) == 0;
}

uint32_t seq_from_name(const char *name) noexcept {
    const char *hyphen = std::strrchr(name, '-');
    if (hyphen == nullptr) return 0;
    return static_cast<uint32_t>(std::strtoul(hyphen + 1, nullptr, 10));
}

// Whether name has the shape of a backup's own name: a stamp
// YYYYMMDD-HHMMSS, a hyphen, then the counter's digits.
bool has_backup_stamp(const char *name) noexcept {
    for (int i = 0; i < 15; ++i) {
        const char c = name[i];
        if (i == 8 ? c != '-' : (c < '0' || c > '9')) return false;
    }
    return name[15] == '-' && name[16] >= '0' && name[16] <= '9';
}

// Within one second of modification time, two backups' own stamps decide
// before their counters do: the counter starts at 1 in every process, so a
// later process's backup can carry a lower one than an earlier process's
// taken a second before it.
int compare_stamps(const char *a, const char *b) noexcept {
    if (!has_backup_stamp(a) || !has_backup_stamp(b)) return 0;
    return std::memcmp(a, b, 15);
}

bool newer_first(const backup_ent &a, const backup_ent &b) noexcept {
    if (a.mtime != b.mtime) return a.mtime > b.mtime;
    if (const int c = compare_stamps(a.name, b.name); c != 0) return c > 0;
    if (a.seq != b.seq) return a.seq > b.seq;
    return std::strcmp(a.name, b.name) > 0;
}

// Removes every JSON file beyond the newest k_backups_kept, counting and
// sparing the one just written.  Failed removals are ignored.
void prune(const char *dir, const char *just_written) noexcept {
    backup_list ents;
    // A scan cut short could miss newer files and prune the wrong ones.
    if (list_backup_ents(dir, ents) != 0) return;
    size_t kept = 1;  // the new backup
    for (size_t i = 0; i < ents.count; ++i) {
        if (std::strcmp(ents.items[i].name, just_written) == 0) continue;
        if (kept < k_backups_kept) {
            ++kept;
            continue;
        }
        char path[k_backup_path];
        int n = std::snprintf(path, sizeof path, "%s/%s", dir, ents.items[i].name);
        if (n > 0 && static_cast<size_t>(n) < sizeof path) (void)remove_file(path);
    }
}

}  // namespace

void backup_ents_free(backup_ent *list, size_t count) {
    for (size_t i = 0; i < count; ++i) std::free(list[i].name);
    std::free(list);
}

int ensure_backup_dir(const op_context &ctx) noexcept {
    if (!ctx.resolved() || std::strlen(ctx.backup_dir.get()) >= k_backup_path) return -1;
    return make_directories(ctx.backup_dir.get());
}

int list_backup_ents(const char *dir, backup_list &out) noexcept {
    out.clear();
    bool oom = false;
    auto add = [&](const char *entry) {
        size_t len = std::strlen(entry);
        if (!has_json_suffix(entry, len)) return true;
        char path[k_backup_path];
        int n = std::snprintf(path, sizeof path, "%s/%s", dir, entry);
        if (n < 0 || static_cast<size_t>(n) >= sizeof path) return true;
        const file_facts facts = stat_path(path);
        if (!facts.exists) return true;
        char *name = nullptr;
        if ((out.count == out.cap && !grow_array(&out.items, &out.cap)) ||
            (name = env_strdup(entry)) == nullptr) {
            oom = true;
            return false;
        }
        out.items[out.count++] = backup_ent{name, facts.mtime, seq_from_name(entry)};
        return true;
    };
    if (scan_dir(dir, add) != 0) return errno == ENOMEM ? -1 : 0;
    if (oom) {
        out.clear();
        return -1;
    }
    std::sort(out.items, out.items + out.count, newer_first);
    return 0;
}

int prepare_backup(scope_id scope, const env_kv *vars, size_t count, pending_backup &out) noexcept {
    // One reading of the clock gives both the name and "ts".
    out.taken = time_now();
    char ts[32];
    format_utc(out.taken, "%Y-%m-%dT%H:%M:%SZ", ts, sizeof ts);
    const vars_header header{ts, scope_info(scope).name, platform_name()};
    out.text.reset(vars_to_json(vars, count, &header, &out.len));
    return out.text != nullptr ? 0 : -1;
}

int make_backup(scope_id scope, const kv_list &store, const char *dir) noexcept {
    pending_backup backup;
    if (prepare_backup(scope, store.items, store.count, backup) != 0) return -1;
    return write_backup(backup, dir);
}

int write_backup(const pending_backup &backup, const char *dir) noexcept {
    char stamp[32];
    format_utc(backup.taken, "%Y%m%d-%H%M%S", stamp, sizeof stamp);
    const char *text = backup.text.get();
    const size_t len = backup.len;
    char name[64], path[k_backup_path];
    for (int attempt = 0; attempt < k_name_attempts; ++attempt) {
        ++g_backup_seq;
        std::snprintf(name, sizeof name, "%s-%08u.json", stamp, g_backup_seq);
        int n = std::snprintf(path, sizeof path, "%s/%s", dir, name);
        if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
            env_set_error("path too long");
            return -1;
        }
        if (write_file_atomic(path, text, len, write_mode::create_new) == 0) {
            prune(dir, name);
            return 0;
        }
        if (errno != EEXIST) break;  // another process holds this name: try the next
    }
    env_set_error("failed to write backup %s", path);
    return -1;
}
