// Scanner of ~/.bashrc and ~/.profile for simple PATH assignment lines, so
// the user listing can show the entries they add.  It never runs or writes
// the files and recognises only "[export] PATH=value" at the start of a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "../util/shell_scan.hpp"
#include "os.hpp"

namespace {

constexpr size_t k_rc_buf = 4096;
constexpr size_t k_max_rc_value = 4095;

// The extra entries and their labels, two parallel arrays of equal capacity.
struct rc_extras {
    char **entries = nullptr;
    char **labels = nullptr;
    size_t count = 0;
    size_t cap = 0;

    ~rc_extras() { clear(); }
    void clear() noexcept {
        for (size_t i = 0; i < count; ++i) {
            std::free(entries[i]);
            std::free(labels[i]);
        }
        std::free(entries);
        std::free(labels);
        entries = labels = nullptr;
        count = cap = 0;
    }
    bool push(const char *entry, size_t len, const char *label) noexcept {
        if (count == cap) {
            size_t new_cap = cap == 0 ? 8 : cap * 2;
            if (new_cap > SIZE_MAX / sizeof(char *)) return false;
            char **e = static_cast<char **>(std::realloc(entries, new_cap * sizeof(char *)));
            if (e == nullptr) return false;
            entries = e;
            char **l = static_cast<char **>(std::realloc(labels, new_cap * sizeof(char *)));
            if (l == nullptr) return false;
            labels = l;
            cap = new_cap;
        }
        char *copy = static_cast<char *>(std::malloc(len + 1));
        char *label_copy = env_strdup(label);
        if (copy == nullptr || label_copy == nullptr) {
            std::free(copy);
            std::free(label_copy);
            return false;
        }
        std::memcpy(copy, entry, len);
        copy[len] = '\0';
        entries[count] = copy;
        labels[count] = label_copy;
        ++count;
        return true;
    }
};

// The value of a PATH assignment line ("[export] PATH=value"), cut to 4095
// bytes; false when the line is not one.  The name is read as the shells'
// scanner reads it, but unlike a shell this scanner lets blanks stand
// around the '=', trims those after the value and removes only quotes
// around the whole value: a line is taken as it reads, never word by word.
bool path_assignment_value(std::string_view line, std::string_view &value) noexcept {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    const size_t start = assignment_name_start(line, true);
    const size_t name_len = shell_name_length(line, start);
    if (line.substr(start, name_len) != "PATH") return false;
    const std::string_view rest = trim_blanks(line.substr(start + name_len));
    if (rest.empty() || rest.front() != '=') return false;
    value = strip_matching_quotes(trim_blanks(rest.substr(1))).substr(0, k_max_rc_value);
    return true;
}

// value with $HOME and ${HOME} replaced by home, into out (k_max_rc_value + 1
// bytes); stops at 4095 bytes, dropping the rest.  Quotes do not matter
// here, and a plain $HOME counts only before a '/', a ':' or the end, so
// that $HOME.old or $HOME-x stays as written.
std::string_view expand_home(std::string_view value, std::string_view home, char *out) noexcept {
    size_t n = 0;
    for (size_t i = 0; i < value.size() && n < k_max_rc_value;) {
        size_t ref = shell_reference_length(value, i, "HOME");
        if (ref != 0 && value[i + 1] != '{' && i + ref < value.size() && value[i + ref] != '/' &&
            value[i + ref] != ':')
            ref = 0;
        if (ref == 0) {
            out[n++] = value[i++];
            continue;
        }
        if (n + home.size() > k_max_rc_value) break;
        std::memcpy(out + n, home.data(), home.size());
        n += home.size();
        i += ref;
    }
    out[n] = '\0';
    return {out, n};
}

// Appends the extra entries of one line: its pieces between colons but the
// empty ones and a bare $PATH or ${PATH}.  False when memory runs out.
bool add_pieces(std::string_view expanded, const char *label, rc_extras &out) noexcept {
    for (size_t start = 0;;) {
        const size_t colon = expanded.find(':', start);
        const std::string_view piece = expanded.substr(start, colon - start);
        const bool inherited =
            !piece.empty() && shell_reference_length(piece, 0, "PATH") == piece.size();
        if (!piece.empty() && !inherited && !out.push(piece.data(), piece.size(), label))
            return false;
        if (colon == std::string_view::npos) return true;
        start = colon + 1;
    }
}

// Scans one file.  Returns 0, or -1 when memory ran out.  A file that is
// absent or no regular file (a FIFO would block) adds nothing; one that
// fails part-way adds what its complete lines gave.
int parse_rc_file(const char *path, const char *label, const char *home, rc_extras &out) noexcept {
    file_contents file = read_whole_file(path);
    if (file.outcome == status::out_of_memory) return -1;
    if (file.outcome != status::ok && file.outcome != status::read_error) return 0;
    char expanded[k_max_rc_value + 1];
    auto scan_piece = [&](const char *piece, size_t len) noexcept {
        std::string_view line(piece, len);
        line = line.substr(0, line.find('\0'));  // a NUL byte ends the line
        std::string_view value;
        if (!path_assignment_value(line, value)) return true;
        return add_pieces(expand_home(value, home, expanded), label, out);
    };
    bool ok = for_each_line_piece(file.text.get(), file.len, k_rc_buf - 1,
                                  file.outcome == status::read_error, scan_piece);
    return ok ? 0 : -1;
}

// "<HOME>/.bashrc" and "<HOME>/.profile", cut to 4095 bytes.
void rc_paths(const char *home, char (&bashrc)[k_rc_buf], char (&profile)[k_rc_buf]) noexcept {
    std::snprintf(bashrc, sizeof bashrc, "%s/.bashrc", home);
    std::snprintf(profile, sizeof profile, "%s/.profile", home);
}

const char *home_dir() noexcept {
    const char *home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? home : nullptr;
}

}  // namespace

int rc_path_extras(path_list &out) noexcept {
    out.clear();
    const char *home = home_dir();
    if (home == nullptr) return 0;
    char bashrc[k_rc_buf], profile[k_rc_buf];
    rc_paths(home, bashrc, profile);
    rc_extras extras;
    if (parse_rc_file(bashrc, "bashrc", home, extras) != 0 ||
        parse_rc_file(profile, "profile", home, extras) != 0)
        return fail_oom();
    for (size_t i = 0; i < extras.count; ++i)
        if (out.push(extras.entries[i], std::strlen(extras.entries[i]), extras.labels[i]) != 0)
            return out.clear(), fail_oom();
    return 0;
}

int rc_files(std::vector<rc_file> &out) noexcept {
    out.clear();
    const char *home = home_dir();
    if (home == nullptr) return 0;
    char bashrc[k_rc_buf], profile[k_rc_buf];
    rc_paths(home, bashrc, profile);
    try {
        for (const char *path : {bashrc, profile}) {
            out.push_back(rc_file{owned_str(env_strdup(path)), false});  // never written
            if (out.back().path == nullptr) throw std::bad_alloc();
        }
        return 0;
    } catch (const std::bad_alloc &) {
        out.clear();
        return fail_oom();
    }
}

// The exported platform contract, over the functions above: the same lists
// as malloc'd arrays.
extern "C" {

int env_plat_rc_path_extras(char ***entries, char ***labels, size_t *count) {
    if (entries == nullptr || labels == nullptr || count == nullptr) return -1;
    *entries = *labels = nullptr;
    *count = 0;
    path_list extras;
    if (rc_path_extras(extras) != 0) return -1;
    if (extras.count == 0) return 0;
    char **e = static_cast<char **>(std::calloc(extras.count, sizeof(char *)));
    char **l = static_cast<char **>(std::calloc(extras.count, sizeof(char *)));
    if (e == nullptr || l == nullptr) {
        std::free(e);
        std::free(l);
        return fail_oom();
    }
    // The strings change hands: the list keeps none of them.
    for (size_t i = 0; i < extras.count; ++i) {
        e[i] = extras.items[i].entry;
        l[i] = extras.items[i].source;
        extras.items[i].entry = extras.items[i].source = nullptr;
    }
    *entries = e;
    *labels = l;
    *count = extras.count;
    return 0;
}

int env_plat_rc_meta(char ***paths, int32_t **written, size_t *count) {
    if (paths == nullptr || written == nullptr || count == nullptr) return -1;
    *paths = nullptr;
    *written = nullptr;
    *count = 0;
    std::vector<rc_file> files;
    if (rc_files(files) != 0) return -1;
    if (files.empty()) return 0;
    char **p = static_cast<char **>(std::calloc(files.size(), sizeof(char *)));
    int32_t *w = static_cast<int32_t *>(std::calloc(files.size(), sizeof(int32_t)));
    if (p == nullptr || w == nullptr) {
        std::free(p);
        std::free(w);
        return fail_oom();
    }
    for (size_t i = 0; i < files.size(); ++i) {
        p[i] = files[i].path.release();
        w[i] = files[i].written ? 1 : 0;
    }
    *paths = p;
    *written = w;
    *count = files.size();
    return 0;
}

}  // extern "C"
