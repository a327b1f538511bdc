// POSIX backend of the platform contract: platform facts, the data directory,
// and the process environment.  It keeps no state; every call reads the
// environment afresh.  Start-up file scanning lives in rc_files.cpp and the
// /etc/environment reader in etc_environment.cpp.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../core/internal.hpp"

extern char **environ;

namespace {
// Longest process-environment name the user listing carries.
constexpr size_t k_max_environ_name = 511;

const char *nonempty_env(const char *name) noexcept {
    const char *v = std::getenv(name);
    return v != nullptr && v[0] != '\0' ? v : nullptr;
}
}  // namespace

int native_vars(const char *scope, kv_list &list) noexcept {
    list.clear();
    if (env_valid_scope(scope) == 2) {
        if (parse_etc_environment(list) == 0) return 0;
        list.clear();
        return fail_oom();
    }
    char name[k_max_environ_name + 1];
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) {
        const char *eq = std::strchr(*e, '=');
        if (eq == nullptr) continue;
        size_t len = static_cast<size_t>(eq - *e);
        if (len < 1 || len > k_max_environ_name) continue;
        std::memcpy(name, *e, len);
        name[len] = '\0';
        if (list.push(name, eq + 1, "environ") != 0) {
            list.clear();
            return fail_oom();
        }
    }
    return 0;
}

extern "C" {

const char *env_plat_name(void) {
    return "linux";
}

char env_plat_path_sep(void) {
    return ':';
}

int env_plat_path_eq(const char *a, const char *b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0 ? 1 : 0;
}

int env_plat_data_dir(char *buf, size_t size) {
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
    if (env_mkdir_p(buf) != 0) {
        env_set_error("cannot create data dir %s", buf);
        return -1;
    }
    return 0;
}

int env_plat_native_vars(const char *scope, env_kv **list, size_t *count) {
    if (list == nullptr || count == nullptr) return -1;
    *list = nullptr;
    *count = 0;
    kv_list vars;
    int rc = native_vars(scope, vars);
    vars.release_to(list, count);
    return rc;
}

int env_plat_native_set(const char *scope, const char *name, const char *value) {
    if (env_valid_scope(scope) == 2 || env_name_is_protected(name)) return 0;
    if (name == nullptr || setenv(name, value != nullptr ? value : "", 1) != 0) {
        int err = name == nullptr ? EINVAL : errno;
        char msg[256];
        env_set_error("setenv failed for '%s': %s", name != nullptr ? name : "",
                      strerror_r(err, msg, sizeof msg));
        return -1;
    }
    return 0;
}

int env_plat_native_del(const char *scope, const char *name) {
    (void)scope;  // a delete leaves the process without the name in either scope
    if (name != nullptr && !env_name_is_protected(name)) (void)unsetenv(name);
    return 0;
}

void env_plat_broadcast(void) {}

int env_plat_apply_snapshot(const env_kv *list, size_t count) {
    if (list == nullptr) return 0;
    for (size_t i = 0; i < count; ++i) {
        const env_kv &kv = list[i];
        if (env_name_is_protected(kv.name)) continue;
        if (kv.name == nullptr || setenv(kv.name, kv.value != nullptr ? kv.value : "", 1) != 0) {
            env_set_error("setenv failed during restore: %s", kv.name != nullptr ? kv.name : "");
            return -1;
        }
    }
    return 0;
}

}  // extern "C"
