// POSIX backend of the platform contract: platform facts, the data directory,
// and the process environment.  Every call reads the environment afresh; the
// only state kept is the registry of strings a bulk snapshot put into the
// environment (never freed, as glibc keeps its own).  Start-up file scanning
// lives in rc_files.cpp and the /etc/environment reader in etc_environment.cpp.
#include "os.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../util/name_index.hpp"
#include "../util/text_buf.hpp"

extern char **environ;

namespace {
// Longest process-environment name the user listing carries.
constexpr size_t k_max_environ_name = 511;

const char *nonempty_env(const char *name) noexcept {
    const char *v = std::getenv(name);
    return v != nullptr && v[0] != '\0' ? v : nullptr;
}
// ---- Applying a large snapshot ------------------------------------------------
//
// setenv scans the whole environment for every call, so setting N names one
// by one costs O(N * environment).  A large snapshot is applied instead by
// building the resulting environment once, with exactly what the calls in
// order would give: the first entry of an existing name takes the record's
// value in place, new names are appended in the order of their first record,
// and the last record of a name wins.  Small snapshots, and any run that
// cannot get its memory, use setenv itself.

// Below this many records the plain calls are cheap enough.
constexpr size_t k_bulk_threshold = 64;

// Strings this library put into the environment.  Like glibc with its own
// setenv strings, it never frees them: anyone may still hold a pointer from
// getenv.  Keeping them listed keeps them reachable.
char **g_installed = nullptr;
size_t g_installed_count = 0, g_installed_cap = 0;
// The environment array this library installed last (freed when replaced).
char **g_our_environ = nullptr;

bool settable_name(const char *name) noexcept {
    return name != nullptr && name[0] != '\0' && std::strchr(name, '=') == nullptr;
}

// "name=value" as a new string.
char *env_entry(const char *name, const char *value) noexcept {
    size_t n = std::strlen(name), v = std::strlen(value);
    char *s = static_cast<char *>(std::malloc(n + v + 2));
    if (s == nullptr) return nullptr;
    std::memcpy(s, name, n);
    s[n] = '=';
    std::memcpy(s + n + 1, value, v + 1);
    return s;
}

// True when entry is exactly "name=value".
bool entry_is(const char *entry, const char *name, const char *value) noexcept {
    size_t n = std::strlen(name);
    return std::strncmp(entry, name, n) == 0 && entry[n] == '=' &&
           std::strcmp(entry + n + 1, value) == 0;
}

// Makes fresh (malloc'd) the process environment; the previous array of
// ours is freed (never environ now), glibc's own is left to glibc.
void install_environment(char **fresh) noexcept {
    char **previous = g_our_environ;
    environ = fresh;
    g_our_environ = fresh;
    std::free(previous);
}

// A snapshot applied as one new environment: which record of each name
// wins, the environment built from environ and the snapshot, then
// installed.  Everything allocated is released unless it is installed.
class bulk_apply {
public:
    bulk_apply(const env_kv *list, size_t count) noexcept
        : list_(list), count_(count), names_(kv_name_key, false) {}
    bulk_apply(const bulk_apply &) = delete;
    bulk_apply &operator=(const bulk_apply &) = delete;
    ~bulk_apply() {
        for (size_t i = 0; i < made_; ++i) std::free(made_list_[i]);
        std::free(made_list_);
        std::free(fresh_);
        std::free(last_);
        std::free(placed_);
    }

    // 0, or -1 (the environment untouched) when memory runs out.
    int run() noexcept {
        if (!index_names() || !build()) return -1;
        return install() ? 0 : -1;
    }

private:
    // The last record of every name (exact, case-sensitive, as setenv
    // matches), kept at the index of its first record.
    bool index_names() noexcept {
        last_ = static_cast<size_t *>(std::malloc((count_ + 1) * sizeof(size_t)));
        placed_ = static_cast<bool *>(std::calloc(count_ + 1, sizeof(bool)));
        if (last_ == nullptr || placed_ == nullptr) return false;
        for (size_t i = 0; i < count_; ++i) {
            if (env_name_is_protected(list_[i].name)) continue;
            if (!names_.add(list_, i)) return false;
            last_[names_.find(list_, list_[i].name)] = i;
        }
        return true;
    }

    const char *value_of(size_t first) const noexcept {
        const char *v = list_[last_[first]].value;
        return v != nullptr ? v : "";
    }

    // "name=value" for the name first recorded at first, into fresh_.
    bool put_new_entry(size_t first) noexcept {
        char *entry = env_entry(list_[first].name, value_of(first));
        if (entry == nullptr) return false;
        fresh_[n_++] = made_list_[made_++] = entry;
        return true;
    }

    // The first entry of an existing name takes the record's value in place,
    // new names are appended in the order of their first record.
    bool build() noexcept {
        size_t env_count = 0;
        for (char **e = environ; e != nullptr && *e != nullptr; ++e) ++env_count;
        if (env_count > SIZE_MAX / sizeof(char *) - count_ - 1) return false;
        fresh_ = static_cast<char **>(std::malloc((env_count + count_ + 1) * sizeof(char *)));
        made_list_ = static_cast<char **>(std::malloc((count_ + 1) * sizeof(char *)));
        if (fresh_ == nullptr || made_list_ == nullptr) return false;
        text_buf name;
        for (size_t k = 0; k < env_count; ++k) {
            char *entry = environ[k];
            const char *eq = std::strchr(entry, '=');
            size_t first = string_index::npos;
            if (eq != nullptr) {
                name.clear();
                if (!name.append(entry, static_cast<size_t>(eq - entry))) return false;
                first = names_.find(list_, name.data);
            }
            if (first == string_index::npos || placed_[first]) {
                fresh_[n_++] = entry;  // not named by the snapshot, or a later duplicate
                continue;
            }
            placed_[first] = true;
            if (entry_is(entry, list_[first].name, value_of(first)))
                fresh_[n_++] = entry;  // already right
            else if (!put_new_entry(first))
                return false;
        }
        for (size_t i = 0; i < count_; ++i) {
            if (env_name_is_protected(list_[i].name) || names_.find(list_, list_[i].name) != i ||
                placed_[i])
                continue;
            if (!put_new_entry(i)) return false;
        }
        fresh_[n_] = nullptr;
        return true;
    }

    // New strings go to the registry only once the whole environment is
    // built.
    bool install() noexcept {
        while (g_installed_count + made_ > g_installed_cap)
            if (!grow_array(&g_installed, &g_installed_cap)) return false;
        for (size_t i = 0; i < made_; ++i) g_installed[g_installed_count++] = made_list_[i];
        made_ = 0;
        install_environment(fresh_);
        fresh_ = nullptr;
        return true;
    }

    const env_kv *list_;
    size_t count_;
    string_index names_;
    size_t *last_ = nullptr;      // per first record: the index of the name's last record
    bool *placed_ = nullptr;      // per first record: the name already has its entry
    char **fresh_ = nullptr;      // the environment being built
    size_t n_ = 0;                // entries in fresh_
    char **made_list_ = nullptr;  // strings made for fresh_, not yet installed
    size_t made_ = 0;
};

int apply_in_bulk(const env_kv *list, size_t count) noexcept {
    bulk_apply bulk(list, count);
    return bulk.run();
}

// The environment without every entry named (exactly) by list, built once.
// 0, or -1 (the environment untouched) when memory runs out.
int unset_in_bulk(const env_kv *list, size_t count) noexcept {
    string_index names(kv_name_key, false);
    if (!names.reserve(count)) return -1;
    for (size_t i = 0; i < count; ++i)
        if (!env_name_is_protected(list[i].name) && !names.add(list, i)) return -1;
    size_t env_count = 0;
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) ++env_count;
    char **fresh = static_cast<char **>(std::malloc((env_count + 1) * sizeof(char *)));
    if (fresh == nullptr) return -1;
    size_t n = 0;
    text_buf name;
    for (size_t k = 0; k < env_count; ++k) {
        char *entry = environ[k];
        const char *eq = std::strchr(entry, '=');
        if (eq != nullptr) {
            name.clear();
            if (!name.append(entry, static_cast<size_t>(eq - entry))) {
                std::free(fresh);
                return -1;
            }
            if (names.find(list, name.data) != string_index::npos) continue;
        }
        fresh[n++] = entry;
    }
    fresh[n] = nullptr;
    install_environment(fresh);
    return 0;
}

}  // namespace

status native_vars(scope_id scope, kv_list &list) noexcept {
    list.clear();
    if (scope == scope_id::system) {
        char why[256] = "";
        status st = parse_etc_environment(list, why, sizeof why);
        if (st == status::read_error) env_set_error("cannot read /etc/environment: %s", why);
        if (st == status::out_of_memory) {
            list.clear();
            fail_oom();
        }
        return st;
    }
    char name[k_max_environ_name + 1];
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) {
        const char *eq = std::strchr(*e, '=');
        if (eq == nullptr) continue;
        size_t len = static_cast<size_t>(eq - *e);
        if (len < 1 || len > k_max_environ_name) continue;
        std::memcpy(name, *e, len);
        name[len] = '\0';
        if (list.push(name, eq + 1, scope_info(scope_id::user).native_label) != 0) {
            list.clear();
            fail_oom();
            return status::out_of_memory;
        }
    }
    return status::ok;
}

int unset_other_spellings(const env_kv *list, size_t count) noexcept {
    string_index names(kv_name_key, true);
    if (!names.reserve(count)) return fail_oom();
    for (size_t i = 0; i < count; ++i)
        if (!env_name_is_protected(list[i].name) && !names.add(list, i)) return fail_oom();
    // Collected first: unsetenv moves the entries of environ under our feet.
    kv_list twins;
    text_buf name;
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) {
        const char *eq = std::strchr(*e, '=');
        if (eq == nullptr || eq == *e) continue;
        name.clear();
        if (!name.append(*e, static_cast<size_t>(eq - *e))) return fail_oom();
        size_t at = names.find(list, name.data);
        if (at == string_index::npos || std::strcmp(list[at].name, name.data) == 0) continue;
        if (twins.push(name.data, "", "") != 0) return fail_oom();
    }
    for (size_t i = 0; i < twins.count; ++i) (void)unsetenv(twins.items[i].name);
    return 0;
}

void unset_names(const env_kv *list, size_t count) noexcept {
    // unsetenv scans the whole environment each time, as setenv does.
    if (count >= k_bulk_threshold && unset_in_bulk(list, count) == 0) return;
    for (size_t i = 0; i < count; ++i)
        if (!env_name_is_protected(list[i].name)) (void)unsetenv(list[i].name);
}

int find_data_dir(char *buf, size_t size) noexcept {
    if (buf == nullptr) size = 0;
    const char *xdg = nonempty_env("XDG_DATA_HOME");
    const char *home = nonempty_env("HOME");
    if (xdg == nullptr && home == nullptr) {
        env_set_error("HOME and XDG_DATA_HOME are unset; cannot locate data dir");
        return -1;
    }
    int n = xdg != nullptr ? std::snprintf(buf, size, "%s/Quillmere", xdg)
                           : std::snprintf(buf, size, "%s/.local/share/Quillmere", home);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        env_set_error("data dir path too long");
        return -1;
    }
    return 0;
}

int create_data_dir(const char *dir) noexcept {
    if (env_mkdir_p(dir) == 0) return 0;
    env_set_error("cannot create data dir %s", dir);
    return -1;
}

int session_dir(scope_id scope, char *out, size_t size) noexcept {
    int n;
    if (scope == scope_id::system) {
        n = std::snprintf(out, size, "%s/etc/environment.d", system_root());
    } else {
        const char *config = env_value("XDG_CONFIG_HOME");
        const char *home = env_value("HOME");
        if (config != nullptr && config[0] != '\0')
            n = std::snprintf(out, size, "%s/environment.d", config);
        else if (home != nullptr && home[0] != '\0')
            n = std::snprintf(out, size, "%s/.config/environment.d", home);
        else
            return -1;
    }
    return n >= 0 && static_cast<size_t>(n) < size ? 0 : -1;
}

const char *platform_name() noexcept {
    return "linux";
}

char path_separator() noexcept {
    return ':';
}

int process_set(scope_id scope, const char *name, const char *value) noexcept {
    if (scope == scope_id::system || env_name_is_protected(name)) return 0;
    if (name == nullptr || setenv(name, value != nullptr ? value : "", 1) != 0) {
        int err = name == nullptr ? EINVAL : errno;
        char msg[256];
        env_set_error("setenv failed for '%s': %s", name != nullptr ? name : "",
                      strerror_r(err, msg, sizeof msg));
        return -1;
    }
    return 0;
}

int process_apply(const env_kv *list, size_t count) noexcept {
    if (list == nullptr) return 0;
    // The first record that setenv would refuse ends the call; the ones
    // before it are applied either way.
    size_t stop = count;
    for (size_t i = 0; i < count && stop == count; ++i)
        if (!env_name_is_protected(list[i].name) && !settable_name(list[i].name)) stop = i;
    if (stop < k_bulk_threshold || apply_in_bulk(list, stop) != 0) {
        for (size_t i = 0; i < stop; ++i) {
            const env_kv &kv = list[i];
            if (env_name_is_protected(kv.name)) continue;
            if (setenv(kv.name, kv.value != nullptr ? kv.value : "", 1) != 0) {
                stop = i;
                break;
            }
        }
    }
    if (stop < count) {
        env_set_error("setenv failed during restore: %s",
                      list[stop].name != nullptr ? list[stop].name : "");
        return -1;
    }
    return 0;
}

void broadcast_change() noexcept {}

// The exported platform contract, over the functions above.
extern "C" {

const char *env_plat_name(void) {
    return platform_name();
}

char env_plat_path_sep(void) {
    return path_separator();
}

int env_plat_path_eq(const char *a, const char *b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0 ? 1 : 0;
}

int env_plat_data_dir(char *buf, size_t size) {
    if (find_data_dir(buf, size) != 0) return -1;
    return create_data_dir(buf);
}

int env_plat_native_vars(const char *scope, env_kv **list, size_t *count) {
    if (list == nullptr || count == nullptr) return -1;
    *list = nullptr;
    *count = 0;
    kv_list vars;
    status st = native_vars(scope_or_user(scope), vars);
    vars.release_to(list, count);
    return st == status::ok ? 0 : -1;
}

int env_plat_native_set(const char *scope, const char *name, const char *value) {
    return process_set(scope_or_user(scope), name, value);
}

int env_plat_native_del(const char *scope, const char *name) {
    (void)scope;  // a delete leaves the process without the name in either scope
    if (name != nullptr && !env_name_is_protected(name)) (void)unsetenv(name);
    return 0;
}

void env_plat_broadcast(void) {
    broadcast_change();
}

int env_plat_apply_snapshot(const env_kv *list, size_t count) {
    return process_apply(list, count);
}

}  // extern "C"
