// Scanner of ~/.bashrc and ~/.profile for simple PATH assignment lines, so
// the user listing can show the entries they add.  It never runs or writes
// the files and recognises only "[export] PATH=value" at the start of a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../util/ascii.hpp"
#include "../util/name_index.hpp"
#include "../util/text_buf.hpp"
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

// The value of a PATH assignment line, or null when the line is not one.
char *assignment_value(char *line) noexcept {
    size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\r' || line[len - 1] == '\n')) line[--len] = '\0';
    char *p = line;
    while (is_blank(*p)) ++p;
    if (*p == '#') return nullptr;
    if (std::strncmp(p, "export", 6) == 0 && is_blank(p[6])) {
        p += 6;
        while (is_blank(*p)) ++p;
    }
    if (std::strncmp(p, "PATH", 4) != 0) return nullptr;
    p += 4;
    while (is_blank(*p)) ++p;
    if (*p != '=') return nullptr;
    ++p;
    while (is_blank(*p)) ++p;
    char *end = p + std::strlen(p);
    while (end > p && is_blank(end[-1])) --end;
    size_t value_len = static_cast<size_t>(end - p);
    if (value_len > 1 && p[0] == end[-1] && (p[0] == '"' || p[0] == '\'')) {
        ++p;
        value_len -= 2;
    }
    if (value_len > k_max_rc_value) value_len = k_max_rc_value;
    p[value_len] = '\0';
    return p;
}

// Replaces $HOME (before the end, '/' or ':') and ${HOME} with home; stops
// at 4095 bytes, dropping the rest.
void expand_home(const char *value, const char *home, char *out) noexcept {
    size_t home_len = std::strlen(home), n = 0;
    const char *p = value;
    while (*p != '\0' && n < k_max_rc_value) {
        size_t ref = 0;
        if (std::strncmp(p, "${HOME}", 7) == 0)
            ref = 7;
        else if (std::strncmp(p, "$HOME", 5) == 0 && (p[5] == '\0' || p[5] == '/' || p[5] == ':'))
            ref = 5;
        if (ref == 0) {
            out[n++] = *p++;
            continue;
        }
        if (n + home_len > k_max_rc_value) break;
        std::memcpy(out + n, home, home_len);
        n += home_len;
        p += ref;
    }
    out[n] = '\0';
}

// Appends the extra entries of one line; false when memory runs out.
bool add_pieces(const char *expanded, const char *label, rc_extras &out) noexcept {
    const char *p = expanded;
    for (;;) {
        const char *colon = std::strchr(p, ':');
        size_t len = colon != nullptr ? static_cast<size_t>(colon - p) : std::strlen(p);
        bool inherited = (len == 5 && std::strncmp(p, "$PATH", 5) == 0) ||
                         (len == 7 && std::strncmp(p, "${PATH}", 7) == 0);
        if (len > 0 && !inherited && !out.push(p, len, label)) return false;
        if (colon == nullptr) return true;
        p = colon + 1;
    }
}

// Scans one file.  Returns 0, or -1 when memory ran out.  A file that is
// absent or no regular file (a FIFO would block) adds nothing; one that
// fails part-way adds what its complete lines gave.
int parse_rc_file(const char *path, const char *label, const char *home, rc_extras &out) noexcept {
    file_contents file = read_whole_file(path);
    if (file.outcome == status::out_of_memory) return -1;
    if (file.outcome != status::ok && file.outcome != status::read_error) return 0;
    char line[k_rc_buf];
    char expanded[k_max_rc_value + 1];
    bool ok =
        for_each_line_piece(file.text.get(), file.len, k_rc_buf - 1,
                            file.outcome == status::read_error, [&](const char *piece, size_t len) {
                                std::memcpy(line, piece, len);
                                line[len] = '\0';
                                const char *value = assignment_value(line);
                                if (value == nullptr) return true;
                                expand_home(value, home, expanded);
                                return add_pieces(expanded, label, out);
                            });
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

extern "C" {

int env_plat_rc_path_extras(char ***entries, char ***labels, size_t *count) {
    if (entries == nullptr || labels == nullptr || count == nullptr) return -1;
    *entries = *labels = nullptr;
    *count = 0;
    const char *home = home_dir();
    if (home == nullptr) return 0;
    char bashrc[k_rc_buf], profile[k_rc_buf];
    rc_paths(home, bashrc, profile);
    rc_extras extras;
    if (parse_rc_file(bashrc, "bashrc", home, extras) != 0 ||
        parse_rc_file(profile, "profile", home, extras) != 0)
        return fail_oom();
    *entries = extras.entries;
    *labels = extras.labels;
    *count = extras.count;
    extras.entries = extras.labels = nullptr;
    extras.count = extras.cap = 0;
    return 0;
}

int env_plat_rc_meta(char ***paths, int32_t **written, size_t *count) {
    if (paths == nullptr || written == nullptr || count == nullptr) return -1;
    *paths = nullptr;
    *written = nullptr;
    *count = 0;
    const char *home = home_dir();
    if (home == nullptr) return 0;
    char bashrc[k_rc_buf], profile[k_rc_buf];
    rc_paths(home, bashrc, profile);
    char **p = static_cast<char **>(std::calloc(2, sizeof(char *)));
    int32_t *w = static_cast<int32_t *>(std::calloc(2, sizeof(int32_t)));
    if (p != nullptr && w != nullptr) {
        p[0] = env_strdup(bashrc);
        p[1] = env_strdup(profile);
    }
    if (p == nullptr || w == nullptr || p[0] == nullptr || p[1] == nullptr) {
        if (p != nullptr) {
            std::free(p[0]);
            std::free(p[1]);
        }
        std::free(p);
        std::free(w);
        return fail_oom();
    }
    *paths = p;
    *written = w;  // the library never writes either file
    *count = 2;
    return 0;
}

}  // extern "C"
