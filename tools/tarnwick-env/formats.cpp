// The texts the tool writes: the stored variables in three formats, and
// the edits that clean a PATH or make the store what an edited text says.
#include "formats.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <map>

#include "json_member.hpp"
#include "tarnwick_env.h"

namespace {

using json_out = rapidjson::Writer<rapidjson::StringBuffer>;

// Names in the order the library compares them (letter case aside).
struct name_order {
    // Spellings for which the comparison gives 0 are one key to the maps of in_order_of and
    // edits_to, so Foo finds the entry of foo there.
    bool operator()(const std::string &a, const std::string &b) const {
        return env_name_casecmp(a.c_str(), b.c_str()) < 0;
    }
};

// Strings go with their length and unchecked, so bytes that are not UTF-8
// pass through as the library's own writer passes them.
void put(json_out &w, const std::string &s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void put(json_out &w, const char *key, const std::string &s) {
    w.Key(key);
    put(w, s);
}

// True when the library reads NAME="" back as the same name: it is the
// judge of which names a .env line can carry.
bool dotenv_carries(const std::string &name) {
    char *changes = env_dotenv_changes((name + "=\"\"\n").c_str());
    if (changes == nullptr) return false;
    // The result holds its own copies of the names and values, so the library's buffer can be
    // freed before read is looked at.
    const std::vector<stored_var> read = set_edits_of(changes);
    env_free_string(changes);
    // The match is byte for byte and allows one assignment only, so a name that comes back changed
    // or split in two is refused.
    return read.size() == 1 && read[0].name == name;
}

std::string dotenv_quoted(const std::string &value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '\\' || c == '"')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

// True when s is UTF-8 as RFC 3629 has it: no overlong form, no surrogate,
// nothing past U+10FFFF.
bool is_utf8(const std::string &s) {
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80                 ? 1
                           : c >= 0xC2 && c <= 0xDF ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
        if (len == 0 || i + len > s.size()) return false;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Literal text for a shell: single-quoted, or with ascii its bytes above
// 0x7F as printf escapes (8192 bytes a printf) between single-quoted runs.
std::string literal_word(const std::string &text, bool ascii) {
    if (text.empty()) return "";
    if (!ascii) return single_quoted(text);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80) ++j;
        if (j > i) out += single_quoted(text.substr(i, j - i));
        for (i = j; j < text.size() && static_cast<unsigned char>(text[j]) >= 0x80;) ++j;
        for (size_t at = i; at < j; at += 8192) {
            out += "\"$(command -p printf '";
            for (size_t k = at; k < std::min(j, at + 8192); ++k) {
                const unsigned char c = static_cast<unsigned char>(text[k]);
                out +=
                    {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
            }
            out += "')\"";
        }
        i = j;
    }
    return out;
}

// A stored value as the library's export script writes it after NAME=
// (append_export_value there; the tests compare the two byte for byte): a
// value that is not UTF-8 in ASCII, and a whole PATH entry $PATH or ${PATH}
// as the inherited PATH.
std::string export_word(const std::string &name, const std::string &value,
                        const std::string &inherited_var) {
    const bool ascii = !is_utf8(value);
    std::vector<std::string> entries;
    bool has_ref = false, has_literal = false;
    for (size_t at = 0;;) {
        const size_t end = std::min(value.find(':', at), value.size());
        entries.push_back(value.substr(at, end - at));
        (is_path_reference(entries.back()) ? has_ref : has_literal) = true;
        if (end == value.size()) break;
        at = end + 1;
    }
    if (!env_name_is_path(name.c_str()) || !has_ref)
        return ascii ? literal_word(value, true) : single_quoted(value);
    std::string out, run;
    bool literal_seen = false, ref_seen = false, in_run = false;
    for (const std::string &e : entries) {
        if (is_path_reference(e)) {
            if (in_run) out += literal_word(run, ascii);
            run.clear();
            in_run = false;
            const std::string &v = inherited_var;
            out += literal_seen || (!has_literal && ref_seen) ? "\"${" + v + ":+:$" + v + "}\""
                   : has_literal                              ? "\"${" + v + ":+$" + v + ":}\""
                                                              : "\"${" + v + ":+$" + v + "}\"";
            ref_seen = true;
        } else {
            run += (literal_seen ? ":" : "") + e;
            in_run = literal_seen = true;
        }
    }
    if (in_run) out += literal_word(run, ascii);
    return out;
}

// A stored variable's lines as the library's export script writes them
// (append_export_line there): a PATH that stands on the inherited one and
// adds entries of its own first takes them out of the inherited PATH, so
// that loading the lines again gives the same PATH.
std::string export_lines(const std::string &name, const std::string &value) {
    std::vector<std::string> own;
    bool has_ref = false;
    for (size_t at = 0;;) {
        const size_t end = std::min(value.find(':', at), value.size());
        const std::string entry = value.substr(at, end - at);
        if (is_path_reference(entry))
            has_ref = true;
        else
            own.push_back(entry);
        if (end == value.size()) break;
        at = end + 1;
    }
    if (!env_name_is_path(name.c_str()) || !has_ref || own.empty())
        return "export " + name + "=" + export_word(name, value, "PATH") + "\n";
    const bool ascii = !is_utf8(value);
    std::string patterns;
    for (const std::string &entry : own)
        patterns +=
            (patterns.empty() ? "" : "|") + (entry.empty() ? "''" : literal_word(entry, ascii));
    return "__tarnwick_rest=\"${PATH-}:\" __tarnwick_inherited=\n"
           "while :; do\n"
           "  case \"$__tarnwick_rest\" in '') break ;; esac\n"
           "  __tarnwick_entry=\"${__tarnwick_rest%%:*}\"\n"
           "  __tarnwick_rest=\"${__tarnwick_rest#*:}\"\n"
           "  case \"$__tarnwick_entry\" in\n"
           "  " +
           patterns +
           ") ;;\n"
           "  *) __tarnwick_inherited=\"$__tarnwick_inherited:$__tarnwick_entry\" ;;\n"
           "  esac\n"
           "done\n"
           "__tarnwick_inherited=\"${__tarnwick_inherited#:}\"\n"
           "export " +
           name + "=" + export_word(name, value, "__tarnwick_inherited") +
           "\n"
           "unset __tarnwick_rest __tarnwick_entry __tarnwick_inherited\n";
}

}  // namespace

std::vector<stored_var> set_edits_of(const std::string &changes) {
    std::vector<stored_var> sets;
    rapidjson::Document d;
    d.Parse(changes.c_str());
    // A document that does not parse gives the same empty list as one without sets. To edits_to
    // that list means deleting each written variable, so edits_asked turns away an empty document
    // first.
    if (d.HasParseError() || !d.IsArray()) return sets;
    for (const auto &e : d.GetArray())
        if (e.IsObject() && json_string(e, "op") == "set")
            sets.push_back({json_string(e, "name"), json_string(e, "value")});
    return sets;
}

std::string dotenv_text(const std::vector<stored_var> &vars, std::vector<bool> *written) {
    std::string out;
    if (written != nullptr) written->assign(vars.size(), false);
    for (size_t i = 0; i < vars.size(); ++i) {
        const stored_var &v = vars[i];
        if (!dotenv_carries(v.name)) {
            out += "# left out, a .env line cannot hold this name: " + v.name + "\n";
            continue;
        }
        out += v.name + "=" + dotenv_quoted(v.value) + "\n";
        // A variable left out stays false, which keeps edits_to from taking its absence from the
        // text for a deletion.
        if (written != nullptr) (*written)[i] = true;
    }
    return out;
}

std::string sh_text(const std::vector<stored_var> &vars, const std::vector<std::string> &left_out) {
    std::string out;
    for (size_t i = 0; i < vars.size(); ++i) {
        if (i < left_out.size() && !left_out[i].empty())
            out += "# " + vars[i].name + " " + left_out[i] + "\n";
        else
            out += export_lines(vars[i].name, vars[i].value);
    }
    return out;
}

std::vector<stored_var> in_order_of(const std::vector<std::string> &names,
                                    const std::vector<listing_var> &values) {
    std::map<std::string, const std::string *, name_order> value_of;
    // The map points into values instead of copying, and the first of names that compare equal
    // wins.
    for (const listing_var &v : values) value_of.emplace(v.name, &v.value);
    std::vector<stored_var> vars;
    for (const std::string &name : names) {
        auto it = value_of.find(name);
        // The spelling comes from names, the value from the listing.
        if (it != value_of.end()) vars.push_back({name, *it->second});
    }
    return vars;
}

std::vector<host_edit> edits_to(const std::vector<stored_var> &sets,
                                const std::vector<stored_var> &stored,
                                const std::vector<bool> &written) {
    std::map<std::string, size_t, name_order> last_set, in_store;
    for (size_t i = 0; i < sets.size(); ++i) last_set[sets[i].name] = i;
    for (size_t i = 0; i < stored.size(); ++i) in_store.emplace(stored[i].name, i);
    std::vector<host_edit> edits;
    for (size_t i = 0; i < sets.size(); ++i) {
        if (last_set[sets[i].name] != i) continue;
        auto was = in_store.find(sets[i].name);
        if (was == in_store.end() || stored[was->second].value != sets[i].value)
            edits.push_back(
                host_edit::of_variable(host_edit::op::set, sets[i].name, sets[i].value));
    }
    for (size_t i = 0; i < stored.size(); ++i)
        if (written[i] && last_set.count(stored[i].name) == 0)
            edits.push_back(host_edit::of_variable(host_edit::op::del, stored[i].name));
    return edits;
}

std::string vars_json(const std::string &scope, const std::vector<stored_var> &vars) {
    rapidjson::StringBuffer buf;
    json_out w(buf);
    w.StartObject();
    put(w, "scope", scope);
    w.Key("vars");
    // The array is written even when vars is empty, so a reader finds "vars":[] and not a missing
    // member.
    w.StartArray();
    for (const stored_var &v : vars) {
        w.StartObject();
        put(w, "name", v.name);
        put(w, "value", v.value);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}
