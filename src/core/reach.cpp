// The reach report.  For each program family that reads start-up files (the
// login shell, bash, zsh, X sessions, the systemd session) it lists the files in reading
// order (with the files they source), finds the line that loads the scope's
// export script (or the environment.d entry that is the session file), and
// collects every simple assignment, so that the host can say "loaded here,
// overridden there, these PATH entries lost".  A block that tests which
// shell runs it counts only for that shell's loaders.  Each file's text goes
// through the start-up file scanner (startup_scan.cpp); this file finds the
// files, follows the loaders through the scanned steps and writes the
// report, with the desktop (desktop.cpp) and what it reads.  Nothing is run, and nothing written
// but the exports directory the paths may create.
#include "reach.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../platform/os.hpp"
#include "../util/ascii.hpp"
#include "../util/shell_scan.hpp"
#include "desktop.hpp"
#include "export_script.hpp"
#include "internal.hpp"
#include "json.hpp"
#include "path_edit.hpp"
#include "session_file.hpp"
#include "startup_scan.hpp"
#include "store.hpp"

namespace {

// An assignment of a scanned file, with what the report learns of it.
struct assignment : scanned_assignment {
    size_t var = 0;     // the report's entry for the name
    bool read = false;  // some loader reads it (it may stand in another shell's block)
};

using step = scan_step;

// What one file holds for the report.
struct scanned_file {
    std::string path;
    bool present = false;       // read, whole or up to a failure
    bool session_file = false;  // the session file (or a link to it), in the session's list
    bool generated = false;     // the export script or the session file: never read
    std::vector<assignment> assignments;
    std::vector<std::string> sourced;  // the paths its "." and "source" lines name
    std::vector<step> steps;
};

// A loader reads its files in order; each load or assignment it meets on
// the way is one event, so the last load decides what later lines override.
struct loader {
    const char *name;
    bool session;
    bool read_only;             // "add" is null
    unsigned shell;             // k_sh, k_bash or k_zsh; k_any for the session
    std::vector<size_t> files;  // indices into the scanned files, in reading order, each once
    struct event {
        size_t file;
        size_t assigns;  // index into the file's assignments, or k_load
        size_t line;     // 0 for the session file
    };
    static constexpr size_t k_load = static_cast<size_t>(-1);
    std::vector<event> events;  // the loads and assignments met, in order
    size_t first_load = 0;      // index into events + 1 of the first load; 0: none
    size_t last_load = 0;       // the same for the last load
    std::vector<std::string> path_dropped;
};

// The directory a loader's files lie under.
enum loader_base {
    at_home,         // HOME; no files when it is unset
    at_zdotdir,      // ZDOTDIR, or HOME when that is unset or empty; no files without HOME
    at_etc,          // <system root>/etc
    at_session_dir,  // the scope's environment.d; no files when it has none
};

// One loader of one scope: the program family, the shell it runs and the
// files it reads.
struct loader_row {
    scope_id scope;
    const char *name;
    unsigned shell;  // k_sh, k_bash or k_zsh; k_any: the session, which runs no shell
    loader_base base;
    bool first_existing;   // reads only the first of its files that exists; the last when none does
    const char *files[4];  // under base, in reading order; "dir/*.ext": the names in dir ending
                           // in .ext, in byte order; "dir/*": the names run-parts runs
    bool read_only = false;  // no line to add: its files are the system's, one per package
};

constexpr scope_id k_user = scope_id::user, k_system = scope_id::system;

// The loaders of each scope, in the report's order.  With none of bash's
// login files, ~/.profile is the one to create: login-sh reads it too.
constexpr loader_row k_loaders[] = {
    {k_user, "login-sh", k_sh, at_home, false, {"/.profile"}},
    {k_user, "login-bash", k_bash, at_home, true, {"/.bash_profile", "/.bash_login", "/.profile"}},
    {k_user, "bash", k_bash, at_home, false, {"/.bashrc"}},
    {k_user, "zsh", k_zsh, at_zdotdir, false, {"/.zshenv", "/.zprofile", "/.zshrc"}},
    // Debian's /etc/X11/Xsession sources it with sh for X sessions: LightDM,
    // startx, GDM on X11.
    {k_user, "xsession", k_sh, at_home, false, {"/.xsessionrc"}},
    {k_user, "session", k_any, at_session_dir, false, {"/*.conf"}},
    {k_system, "login-sh", k_sh, at_etc, false, {"/profile", "/profile.d/*.sh"}},
    {k_system, "bash", k_bash, at_etc, false, {"/bash.bashrc"}},
    {k_system, "zsh", k_zsh, at_etc, false, {"/zsh/zshenv", "/zsh/zprofile", "/zsh/zshrc"}},
    // /etc/X11/Xsession runs them with "run-parts --list" and sources each.
    {k_system, "xsession", k_sh, at_etc, false, {"/X11/Xsession.d/*"}, true},
    {k_system, "session", k_any, at_session_dir, false, {"/*.conf"}},
};

// How deep sourced files are followed below a start-up file.
constexpr int k_max_source_depth = 8;

// The values the loading line may refer to, and the generated files'
// identities, to know a link to either.
struct load_target : scan_target {
    file_facts script_facts;   // the export script
    file_facts session_facts;  // the session file
};

std::string env_or_empty(const char *name) {
    const char *v = env_value(name);
    return v != nullptr ? v : "";
}

// Reads one file for the report: its assignments, and in a shell file what
// it loads and sources.  A file that is absent, no regular file or
// unreadable yields nothing; one that fails part-way yields its complete
// lines.
void scan_file(scanned_file &file, bool shell, const load_target &target) {
    file_contents contents = read_whole_file(file.path.c_str());
    if (contents.outcome == status::out_of_memory) throw std::bad_alloc();
    if (contents.outcome != status::ok && contents.outcome != status::read_error) return;
    file.present = true;
    scanned_text scanned = scan_startup_text(contents.text.get(), contents.len, shell,
                                             contents.outcome == status::read_error, target);
    file.assignments.reserve(scanned.assignments.size());
    for (scanned_assignment &a : scanned.assignments)
        file.assignments.push_back({static_cast<scanned_assignment &&>(a)});
    file.sourced = static_cast<std::vector<std::string> &&>(scanned.sourced);
    file.steps = static_cast<std::vector<scan_step> &&>(scanned.steps);
}

// A name run-parts runs: ASCII letters, digits, "_" and "-" only, so that
// "foo.dpkg-old", "foo~" and hidden names are skipped.
bool run_parts_name(const char *name) noexcept {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (!is_name_char(*name) && *name != '-') return false;
    return true;
}

// The names in dir ending in suffix, in byte order, or with no suffix the
// names run-parts runs (regular files, or links to one, whose names it
// takes); none when dir cannot be read.  Hidden names are skipped, as the
// session does.
std::vector<std::string> files_in(const std::string &dir, const char *suffix) {
    std::vector<std::string> names;
    const size_t suffix_len = std::strlen(suffix);
    bool oom = false;
    // Nothing may throw through the scan: running out of memory stops it.
    auto add = [&](const char *name) noexcept {
        size_t len = std::strlen(name);
        if (suffix_len == 0 ? !run_parts_name(name)
                            : name[0] == '.' || len <= suffix_len ||
                                  std::strcmp(name + len - suffix_len, suffix) != 0)
            return true;
        try {
            names.push_back(dir + "/" + name);
        } catch (...) {
            oom = true;
        }
        return !oom;
    };
    if ((scan_dir(dir.c_str(), add) != 0 && errno == ENOMEM) || oom) throw std::bad_alloc();
    if (suffix_len == 0)
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string &path) {
                                       return !stat_path(path.c_str()).is_regular;
                                   }),
                    names.end());
    std::sort(names.begin(), names.end());
    return names;
}

bool exists(const std::string &path) {
    return stat_path(path.c_str()).exists;
}

// The report under construction: the files once each, the loaders reading
// them, and the names met.
class reach_report {
public:
    explicit reach_report(scope_id scope) : scope_(scope) {}

    char *build() {
        find_paths();
        add_loaders();
        if (store_load(ctx_, store_) == status::out_of_memory) return nullptr;
        // A store that cannot be read reports no stored names; its message
        // stays in the slot, as the listing leaves it.
        collect_names();
        find_overrides();
        find_path_dropped();
        return write();
    }

private:
    struct var {
        std::string name;  // the first spelling met
        bool stored = false;
        std::vector<std::pair<size_t, size_t>> assigned;  // (file, assignment index)
        struct override_at {
            size_t loader, file, line;
        };
        std::vector<override_at> overridden;  // in loader order, one per loader
    };

    void find_paths() {
        // A data directory that cannot be found leaves its message in the
        // slot; the report goes on without the generated files.
        const status found = open_context(ctx_, scope_);
        if (found == status::out_of_memory) throw std::bad_alloc();
        if (found == status::ok && ensure_exports_dir(ctx_) == 0) {
            target_.script = ctx_.export_file.get();
            export_file_ = ctx_.export_file.get();
            target_.script_facts = stat_path(export_file_.c_str());
            session_file_ = ctx_.session_file.get();
            target_.session_facts = stat_path(session_file_.c_str());
        }
        char path[k_path_buf];
        target_.home = env_or_empty("HOME");
        target_.xdg_data_home = env_or_empty("XDG_DATA_HOME");
        zdotdir_ = env_or_empty("ZDOTDIR");
        if (session_dir(scope_, path, sizeof path) == 0) {
            session_dir_ = path;
            session_link_ = session_dir_ + "/" + scope_info(scope_).session_link;
        }
        private_ = script_private();
        desktop_ = find_desktop();
    }

    // Whether other users cannot read the export script: it is not readable
    // by others, or a directory on its way is not searchable by them.  A
    // script not written yet will be created 0600, so it is private whatever
    // its directories allow.
    bool script_private() const {
        const std::string &script = export_file_;
        if (!target_.script_facts.exists || !target_.script_facts.readable_by_others) return true;
        for (size_t at = script.find('/'); at != std::string::npos; at = script.find('/', at + 1)) {
            const std::string dir = at == 0 ? "/" : script.substr(0, at);
            if (!stat_path(dir.c_str()).searchable_by_others) return true;
        }
        return false;
    }

    enum class file_kind { shell, sourced, conf };

    // The scanned file of path, read the first time it is asked for.
    size_t file_index(const std::string &path, file_kind kind) {
        auto [it, added] = file_at_.emplace(path, files_.size());
        if (!added) return it->second;
        files_.push_back(scanned_file{path, false, false, false, {}, {}, {}});
        scanned_file &file = files_.back();
        // The generated files are never read: their lines are the store's,
        // not assignments of the user's.  The session file is where the
        // session loads the exports.
        if (kind != file_kind::shell) {
            const file_facts facts = stat_path(path.c_str());
            file.session_file = same_file(facts, target_.session_facts);
            file.generated = file.session_file ||
                             (kind == file_kind::sourced && same_file(facts, target_.script_facts));
        }
        if (!file.generated) scan_file(file, kind != file_kind::conf, target_);
        return it->second;
    }

    void add_loader(const loader_row &row, const std::vector<std::string> &paths) {
        const bool session = row.shell == k_any;  // no shell: every line of its files counts
        loaders_.push_back(loader{row.name, session, row.read_only, row.shell, {}, {}, 0, 0, {}});
        loader &l = loaders_.back();
        std::unordered_set<size_t> seen;
        for (const std::string &p : paths) {
            size_t f = file_index(p, session ? file_kind::conf : file_kind::shell);
            if (seen.insert(f).second) read_into(l, f, 0, seen);
        }
    }

    // Follows file f as the loader reads it: its loads and assignments
    // become events, and each file it sources is read at that point, each
    // once, up to k_max_source_depth deep.  What stands in a block of
    // another shell's (an "if" testing BASH_VERSION, say) the loader skips:
    // the file is scanned once, its steps marked with the shells that run
    // them.
    void read_into(loader &l, size_t f, int depth, std::unordered_set<size_t> &seen) {
        l.files.push_back(f);
        if (l.session && files_[f].session_file) add_event(l, {f, loader::k_load, 0});
        // files_ grows while sourced files are scanned: index, never hold.
        for (size_t s = 0; s < files_[f].steps.size(); ++s) {
            const step st = files_[f].steps[s];
            if ((st.shells & l.shell) == 0) {
                continue;
            } else if (st.kind == step::assigns) {
                files_[f].assignments[st.ref].read = true;
                add_event(l, {f, st.ref, st.line});
            } else if (l.session) {
                continue;  // environment.d files load and source nothing
            } else if (st.kind == step::loads) {
                add_event(l, {f, loader::k_load, st.line});
            } else if (depth < k_max_source_depth) {
                const std::string path = files_[f].sourced[st.ref];
                const size_t g = file_index(path, file_kind::sourced);
                if (files_[g].present && !files_[g].generated && seen.insert(g).second)
                    read_into(l, g, depth + 1, seen);
            }
        }
    }

    static void add_event(loader &l, loader::event e) {
        l.events.push_back(e);
        if (e.assigns != loader::k_load) return;
        l.last_load = l.events.size();
        if (l.first_load == 0) l.first_load = l.last_load;
    }

    void add_loaders() {
        for (const loader_row &row : k_loaders)
            if (row.scope == scope_) add_loader(row, loader_files(row));
    }

    // The directory a row's files lie under; empty when there is none.
    std::string base_dir(loader_base base) const {
        switch (base) {
            case at_home:
                return target_.home;
            case at_zdotdir:
                return target_.home.empty() || zdotdir_.empty() ? target_.home : zdotdir_;
            case at_etc:
                return std::string(system_root()) + "/etc";
            case at_session_dir:
                return session_dir_;
        }
        return "";
    }

    // The files a row names, in reading order.
    std::vector<std::string> loader_files(const loader_row &row) const {
        std::vector<std::string> paths;
        const std::string base = base_dir(row.base);
        if (base.empty()) return paths;
        for (const char *name : row.files) {
            if (name == nullptr) break;
            const char *star = std::strchr(name, '*');
            if (star == nullptr) {
                paths.push_back(base + name);
                continue;
            }
            const std::string dir = base + std::string(name, static_cast<size_t>(star - name) - 1);
            for (std::string &path : files_in(dir, star + 1)) paths.push_back(std::move(path));
        }
        if (row.first_existing && !paths.empty()) {
            size_t pick = 0;
            while (pick + 1 < paths.size() && !exists(paths[pick])) ++pick;
            paths = {paths[pick]};
        }
        return paths;
    }

    // The var of name, added in the order first met.
    size_t var_index(const std::string &name) {
        size_t found = names_.find(vars_.data(), name.c_str(), nullptr);
        if (found != string_index::npos) return found;
        vars_.push_back(var{name, false, {}, {}});
        if (!names_.add(vars_.data(), vars_.size() - 1)) throw std::bad_alloc();
        return vars_.size() - 1;
    }

    static const char *var_key(const void *items, size_t i) noexcept {
        return static_cast<const var *>(items)[i].name.c_str();
    }

    void collect_names() {
        for (size_t i = 0; i < store_.count; ++i)
            vars_[var_index(store_.items[i].name)].stored = true;
        // Files in the order the loaders read them, each once.
        std::vector<bool> seen(files_.size(), false);
        for (const loader &l : loaders_)
            for (size_t f : l.files) {
                if (seen[f]) continue;
                seen[f] = true;
                for (size_t a = 0; a < files_[f].assignments.size(); ++a) {
                    assignment &as = files_[f].assignments[a];
                    if (!as.read) continue;  // in a block no loader of the file runs
                    as.var = var_index(as.name);
                    vars_[as.var].assigned.push_back({f, a});
                }
            }
    }

    const assignment &assignment_of(const loader::event &e) const {
        return files_[e.file].assignments[e.assigns];
    }

    // For each loader that loads the exports, the first assignment of each
    // stored name after its last load (a later load puts the stored value
    // back): one walk over its events.
    void find_overrides() {
        for (size_t li = 0; li < loaders_.size(); ++li) {
            const loader &l = loaders_[li];
            for (size_t e = l.last_load; l.last_load != 0 && e < l.events.size(); ++e) {
                if (l.events[e].assigns == loader::k_load) continue;
                const assignment &a = assignment_of(l.events[e]);
                var &v = vars_[a.var];
                if (!v.stored || extends_path(a)) continue;
                if (!v.overridden.empty() && v.overridden.back().loader == li) continue;
                v.overridden.push_back({li, l.events[e].file, a.line});
            }
        }
    }

    // For each loader that loads the exports, the entries that PATH
    // assignments extending $PATH add before its last load and the stored
    // PATH lacks: the generated file sets PATH whole, so loading it takes
    // them away.  Nothing when the file does not set PATH.
    void find_path_dropped() {
        const env_kv *path = nullptr;
        for (size_t i = 0; i < store_.count && path == nullptr; ++i)
            if (std::strcmp(store_.items[i].name, "PATH") == 0) path = &store_.items[i];
        // A PATH that stands on $PATH keeps what the start-up files added.
        if (path == nullptr || holds_path_reference(path->value)) return;
        const bool in_script = export_skip_reason(*path) == nullptr;
        const bool in_session = session_skip_reason(*path) == nullptr;
        std::unordered_set<std::string> kept;
        for (const char *p = path->value;;) {
            const char *colon = std::strchr(p, ':');
            kept.emplace(p, colon != nullptr ? static_cast<size_t>(colon - p) : std::strlen(p));
            if (colon == nullptr) break;
            p = colon + 1;
        }
        for (loader &l : loaders_) {
            if (!(l.session ? in_session : in_script)) continue;
            std::unordered_set<std::string> listed;
            std::vector<std::string> entries;
            for (size_t e = 0; e + 1 < l.last_load; ++e) {
                if (l.events[e].assigns == loader::k_load) continue;
                const assignment &a = assignment_of(l.events[e]);
                entries.clear();
                if (a.name != "PATH" || !path_value_entries(a.value, target_.home, entries))
                    continue;
                for (std::string &entry : entries)
                    if (kept.count(entry) == 0 && listed.insert(entry).second)
                        l.path_dropped.push_back(std::move(entry));
            }
        }
    }

    // An assignment of PATH that refers to $PATH or ${PATH} extends it.
    static bool extends_path(const assignment &a) {
        if (env_name_casecmp(a.name.c_str(), "PATH") != 0) return false;
        for (size_t at = a.value.find('$'); at != std::string::npos; at = a.value.find('$', at + 1))
            if (shell_reference_length(a.value, at, "PATH") != 0) return true;
        return false;
    }

    // "if [ -r '<script>' ]; then . '<script>'; fi", quoted as the export
    // script quotes its values: a shell that starts before the first change
    // wrote the script, or cannot read it, goes on with the rest of its
    // start-up file (a failed "." ends a non-interactive POSIX shell).
    std::string shell_add_line() const {
        text_buf quoted;
        if (!append_single_quoted(quoted, target_.script.c_str())) throw std::bad_alloc();
        const std::string q(quoted.data, quoted.len);
        return "if [ -r " + q + " ]; then . " + q + "; fi";
    }

    static void path_or_null(json_writer &w, const std::string &path) {
        if (path.empty())
            w.null();
        else
            w.string(path.data(), path.size());
    }

    char *write() {
        json_writer w(json_writer::style::compact);
        w.begin_object();
        write_scope(w);
        write_desktop(w);
        w.key("loaders");
        w.begin_array();
        for (const loader &l : loaders_) write_loader(w, l);
        w.end_array();
        w.key("vars");
        w.begin_array();
        for (const var &v : vars_) write_var(w, v);
        w.end_array();
        write_left_out(w);
        w.end_object();
        return w.finish(nullptr, "failed to serialize reach JSON");
    }

    // The scope and its generated files.
    void write_scope(json_writer &w) const {
        w.key("scope");
        w.string(scope_info(scope_).name);
        w.key("export_file");
        path_or_null(w, export_file_);
        w.key("session_file");
        path_or_null(w, session_file_);
        w.key("private");
        w.integer(private_ ? 1 : 0);
    }

    const loader *loader_named(const char *name) const {
        for (const loader &l : loaders_)
            if (std::strcmp(l.name, name) == 0) return &l;
        return nullptr;
    }

    // The loader of the login shell a desktop that reads "the profile" runs:
    // the user's shell ($SHELL) as a login shell, so bash reads the first
    // of its login files and zsh its own; any other shell, and the system
    // scope, ~/.profile or /etc/profile.
    const char *login_loader() const {
        if (scope_ != scope_id::user) return "login-sh";
        const std::string shell = env_or_empty("SHELL");
        const std::string base = shell.substr(shell.rfind('/') + 1);
        if (base == "bash") return "login-bash";
        if (base == "zsh") return "zsh";
        return "login-sh";
    }

    // The desktop as found, what its session reads at login, and what to do
    // so that its programs get the exports.
    void write_desktop(json_writer &w) const {
        desktop_loaders in;
        in.scope = scope_;
        in.home = target_.home;
        in.export_file = export_file_;
        in.session_file = session_file_;
        in.session_link = session_link_;
        if (!target_.script.empty()) in.add_line = shell_add_line();
        if (const loader *l = loader_named("session")) in.session_loads = l->first_load != 0;
        if (const loader *l = loader_named("xsession")) in.xsessionrc_loads = l->first_load != 0;
        if (const loader *l = loader_named(login_loader())) {
            in.profile_loads = l->first_load != 0;
            // Its first file is the profile, whether it exists or not.
            if (!l->files.empty()) in.profile_file = files_[l->files.front()].path;
        }
        if (in.profile_file.empty())
            in.profile_file = scope_ == scope_id::system
                                  ? std::string(system_root()) + "/etc/profile"
                                  : std::string("~/.profile");
        w.key("desktop");
        w.begin_object();
        w.key("display_manager");
        path_or_null(w, desktop_.display_manager);
        w.key("session_type");
        path_or_null(w, desktop_.session_type);
        w.key("current_desktop");
        path_or_null(w, desktop_.current_desktop);
        w.key("reads");
        w.begin_object();
        w.key("session_file");
        w.integer(desktop_.reads.session_file);
        w.key("profile");
        w.integer(desktop_.reads.profile);
        w.key("xsessionrc");
        w.integer(desktop_.reads.xsessionrc);
        w.end_object();
        w.key("advice");
        const std::string advice = desktop_advice(desktop_, in);
        w.string(advice.data(), advice.size());
        w.end_object();
    }

    // One loader: its files, where it first loads the exports, the line to
    // add and the PATH entries that loading takes away.
    void write_loader(json_writer &w, const loader &l) const {
        w.begin_object();
        w.key("loader");
        w.string(l.name);
        w.key("files");
        w.begin_array();
        for (size_t f : l.files) w.string(files_[f].path.data(), files_[f].path.size());
        w.end_array();
        w.key("loads");
        w.integer(l.first_load != 0 ? 1 : 0);
        w.key("file");
        if (l.first_load != 0)
            path_or_null(w, files_[l.events[l.first_load - 1].file].path);
        else
            w.null();
        w.key("line");
        w.integer(l.first_load != 0 ? static_cast<int64_t>(l.events[l.first_load - 1].line) : 0);
        w.key("add");
        if (l.read_only)
            w.null();
        else if (l.session)
            path_or_null(w, session_link_);
        else if (target_.script.empty())
            w.null();
        else
            w.string(shell_add_line().c_str());
        w.key("path_dropped");
        w.begin_array();
        for (const std::string &entry : l.path_dropped) w.string(entry.data(), entry.size());
        w.end_array();
        w.end_object();
    }

    // One name: whether it is stored, where it is assigned, and which
    // loaders override it.
    void write_var(json_writer &w, const var &v) const {
        w.begin_object();
        w.key("name");
        w.string(v.name.data(), v.name.size());
        w.key("stored");
        w.integer(v.stored ? 1 : 0);
        w.key("assigned");
        w.begin_array();
        for (const auto &[f, a] : v.assigned) {
            const assignment &as = files_[f].assignments[a];
            w.begin_object();
            w.key("file");
            w.string(files_[f].path.data(), files_[f].path.size());
            w.key("line");
            w.integer(static_cast<int64_t>(as.line));
            w.key("value");
            w.string(as.value.data(), as.value.size());
            w.end_object();
        }
        w.end_array();
        w.key("overridden");
        w.begin_array();
        for (const var::override_at &o : v.overridden) {
            w.begin_object();
            w.key("loader");
            w.string(loaders_[o.loader].name);
            w.key("file");
            w.string(files_[o.file].path.data(), files_[o.file].path.size());
            w.key("line");
            w.integer(static_cast<int64_t>(o.line));
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }

    // The stored names the session file leaves out, with the reason.
    void write_left_out(json_writer &w) const {
        w.key("left_out");
        w.begin_array();
        for (size_t i = 0; i < store_.count; ++i) {
            const char *reason = session_skip_reason(store_.items[i]);
            if (reason == nullptr) continue;
            w.begin_object();
            w.key("name");
            w.string(store_.items[i].name);
            w.key("reason");
            w.string(reason);
            w.end_object();
        }
        w.end_array();
    }

    scope_id scope_;
    load_target target_;
    op_context ctx_;
    bool private_ = true;
    desktop_facts desktop_;
    std::string export_file_, session_file_, session_dir_, session_link_;
    std::string zdotdir_;  // ZDOTDIR, empty when unset
    std::vector<scanned_file> files_;
    std::unordered_map<std::string, size_t> file_at_;  // files_ by path
    std::vector<loader> loaders_;
    kv_list store_;
    std::vector<var> vars_;
    string_index names_{var_key, true};
};

}  // namespace

char *build_reach(scope_id scope) {
    reach_report report(scope);
    return report.build();
}
