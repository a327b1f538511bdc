// THROWAWAY stand-in for the .env reader, so the tool's commands can be
// built and tested before the real one is merged.  Not for main.
#include "dotenv.hpp"

#include <string>

#include "internal.hpp"
#include "json.hpp"

namespace {

bool name_ok(const std::string &n) {
    // The casts matter: isalpha and isalnum are undefined for a negative char, which a byte above
    // 0x7F can be.
    if (n.empty() || !(isalpha((unsigned char)n[0]) || n[0] == '_')) return false;
    for (char c : n)
        if (!(isalnum((unsigned char)c) || c == '_')) return false;
    return true;
}

// The value at s[i] (after '='); i moves past it and its line.
int value_at(const std::string &s, size_t &i, size_t &line, std::string &v) {
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        const char q = s[i++];
        for (; i < s.size() && s[i] != q; ++i) {
            if (s[i] == '\n') ++line;
            if (q == '"' && s[i] == '\\' && i + 1 < s.size()) {
                const char c = s[++i];
                v += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
                // An unknown escape keeps its backslash, put back before the character just added:
                // "\d" stays \d, while "\$" gives a bare $.
                if (c != 'n' && c != 'r' && c != 't' && c != '\\' && c != '"' && c != '$')
                    v.insert(v.size() - 1, 1, '\\');
            } else {
                v += s[i];
            }
        }
        // Reaching the end of the text means no closing quote was found, since a quoted value may
        // span lines.
        if (i >= s.size()) return -1;
        ++i;
        while (i < s.size() && s[i] != '\n') ++i;
        return 0;
    }
    size_t end = s.find('\n', i);
    if (end == std::string::npos) end = s.size();
    v = s.substr(i, end - i);
    size_t hash = v.find(" #");
    // A # starts a comment only after a space: a#b stays whole, while "1  # x" is cut to "1 " and
    // the trimming below then leaves 1.
    if (hash != std::string::npos) v.resize(hash);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
    while (!v.empty() && (v[0] == ' ' || v[0] == '\t')) v.erase(0, 1);
    i = end;
    return 0;
}

}  // namespace

// Emits one "set" object per assignment in text order, repeated names included; the first bad line
// abandons the whole document.
char *dotenv_changes(const char *text) noexcept {
    const std::string s = text != nullptr ? text : "";
    json_writer w(json_writer::style::compact);
    w.begin_array();
    size_t line = 1;
    // Each pass leaves i on its line's line feed or at the end, so the step moves i and line on
    // together.
    for (size_t i = 0; i < s.size(); ++i, ++line) {
        size_t start = i;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size() || s[i] == '\n') continue;
        if (s[i] == '#') {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (s.compare(i, 7, "export ") == 0) i += 7;
        size_t eq = s.find('=', i), nl = s.find('\n', i);
        // On a last line without a line feed nl is npos, so eq > nl cannot hold there.
        if (eq == std::string::npos || eq > nl) {
            env_set_error("line %zu: expected NAME=VALUE", line);
            return nullptr;
        }
        std::string name = s.substr(i, eq - i);
        // The name runs right up to the =, so "A =1" is refused for its blank.
        if (!name_ok(name)) {
            env_set_error("line %zu: invalid name", line);
            return nullptr;
        }
        i = eq + 1;
        std::string v;
        // value_at advances line inside a multi-line quote; the error must give the line where the
        // value began.
        size_t first = line;
        if (value_at(s, i, line, v) != 0) {
            env_set_error("line %zu: unterminated quote", first);
            return nullptr;
        }
        (void)start;
        w.begin_object();
        w.key("op");
        w.string("set");
        w.key("name");
        w.string(name.c_str(), name.size());
        w.key("value");
        w.string(v.c_str(), v.size());
        w.end_object();
        if (i >= s.size()) break;
    }
    w.end_array();
    return w.finish(nullptr, "failed to build the changes");
}
