/*
 * Gives each benchmark a store and process environment of the requested shape. prepare() picks a
 * root made once per process, replaces the whole environment, then opens the scope and saves a
 * generated store there if this process has not yet done so. store_text() serializes the same
 * generated list without touching the disk.
 */
#include "bench_support.hpp"
#include "core/internal.hpp"
#include "core/store.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

std::string root(media where) {
    static const std::string disk = [] {
        std::string t = "/var/tmp/tarnwick-bench-XXXXXX";
        return std::string(mkdtemp(t.data()));
    }();
    static const std::string tmpfs = [] {
        // Without a usable /dev/shm this falls back to the disk root, so both media then share
        // directories and stores.
        std::string t = "/dev/shm/tarnwick-bench-XXXXXX";
        char *made = mkdtemp(t.data());
        return made != nullptr ? std::string(made) : disk;
    }();
    return where == media::tmpfs ? tmpfs : disk;
}

kv_list store_list(int n) {
    kv_list l;
    for (int i = 0; i < n; ++i) {
        std::string name = "VAR_" + std::to_string(i);
        // Every tenth value refers to another variable, as real stores do.
        std::string value = i % 10 == 0 ? "$HOME/opt/tool-" + std::to_string(i) + "/bin"
                                        : "/usr/local/share/value-" + std::to_string(i);
        l.push(name.c_str(), value.c_str(), "overlay");
    }
    return l;
}

}  // namespace

std::string store_text(int n) {
    kv_list l = store_list(n);
    size_t len = 0;
    owned_str text(vars_to_json(l.items, l.count, nullptr, &len));
    return text.get();
}

size_t file_size(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

std::string prepare(const fixture_shape &s, const char *scope) {
    // Only store size and scope name the directory, so shapes differing just in env_vars or
    // path_entries share one store.
    const std::string dir = root(s.where) + "/n" + std::to_string(s.store_vars) + "-" + scope;
    const std::string home = dir + "/home";
    env_mkdir_p(home.c_str());
    // Drops variables left by the previous shape, which would otherwise inflate the count.
    clearenv();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::string path;
    for (int i = 0; i < s.path_entries; ++i) path += (i ? ":/opt/p" : "/opt/p") + std::to_string(i);
    setenv("PATH", path.c_str(), 1);
    // Starts at 3 because HOME, XDG_DATA_HOME and PATH already count: 50 gives ENV_3 to ENV_49, 47
    // more.
    for (int i = 3; i < s.env_vars; ++i)
        setenv(("ENV_" + std::to_string(i)).c_str(),
               ("environment value " + std::to_string(i)).c_str(), 1);

    const op_context ctx = open_context(scope);
    const std::string store = ctx.store_file.get();
    // The store is written once per size and scope; benchmarks that change
    // it put it back themselves.
    static std::map<std::string, bool> written;
    if (!written[store]) {
        kv_list l = store_list(s.store_vars);
        store_save(ctx, l);
        written[store] = true;
    }
    return store;
}
