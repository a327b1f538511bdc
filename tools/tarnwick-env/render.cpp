#include "render.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "tarnwick_env.h"

namespace {

const char *const k_reset = "\033[0m";
const char *const k_bold = "\033[1m";
const char *const k_dim = "\033[2m";
const char *const k_red = "\033[31m";
const char *const k_yellow = "\033[33m";
const char *const k_cyan = "\033[36m";

std::string paint(const style &st, const char *code, const std::string &text) {
    return st.colour ? code + text + k_reset : text;
}

std::string str(const rapidjson::Value &v, const char *key) {
    if (!v.IsObject()) return "";
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsString()) return "";
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

int integer(const rapidjson::Value &v, const char *key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

const rapidjson::Value &array(const rapidjson::Value &v, const char *key) {
    static const rapidjson::Value empty(rapidjson::kArrayType);
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsArray() ? it->value : empty;
}

}  // namespace


std::string render_listing(const char *json, const style &st, bool stored_only) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsObject()) return "";
    std::string out;
    out +=
        paint(st, k_bold, str(d, "scope") + " scope") + " (" + escaped(str(d, "platform")) + ")\n";
    const std::string script = str(d, "export_file");
    if (!script.empty()) out += "export script: " + escaped(script) + "\n";

    std::string lines;
    size_t shown = 0;
    for (const auto &v : array(d, "vars").GetArray()) {
        if (stored_only && str(v, "source") != "overlay") continue;
        const std::string value = str(v, "value"), expanded = str(v, "expanded");
        lines += "  " + paint(st, k_cyan, escaped(str(v, "name"))) + "=" + escaped(value) + "  " +
                 paint(st, k_dim, "[" + escaped(str(v, "source")) + "]") + "\n";
        if (expanded != value) lines += "      -> " + escaped(expanded) + "\n";
        ++shown;
    }
    out += "\n" + paint(st, k_bold, "Variables (" + std::to_string(shown) + ")") + "\n" + lines;
    if (stored_only) return out;

    const auto &path = array(d, "path");
    out +=
        "\n" + paint(st, k_bold, "PATH (" + counted(path.Size(), "entry", "entries") + ")") + "\n";
    // The index column is as wide as the largest index, so entries line up.
    const size_t width = std::to_string(path.Empty() ? 0 : path.Size() - 1).size();
    rapidjson::SizeType i = 0;
    for (const auto &e : path.GetArray()) {
        const std::string entry = str(e, "entry"), source = str(e, "source");
        std::string marks;
        if (!integer(e, "exists")) marks += "  " + paint(st, k_red, "missing");
        if (integer(e, "dup")) marks += "  " + paint(st, k_yellow, "repeat");
        if (source != "path") marks += "  " + paint(st, k_dim, "from ~/." + escaped(source));
        std::string index = std::to_string(i++);
        index.insert(0, width - index.size(), ' ');
        out += "  " + index + "  " + (entry.empty() ? "(empty)" : escaped(entry)) + marks + "\n";
    }

    const auto &warnings = array(d, "warnings");
    out += "\n" + paint(st, k_bold, "Warnings (" + std::to_string(warnings.Size()) + ")") + "\n";
    for (const auto &w : warnings.GetArray()) {
        std::string subject = w.HasMember("entry") ? str(w, "entry") : str(w, "name");
        if (w.HasMember("length"))
            subject += " (" + std::to_string(integer(w, "length")) + " bytes)";
        out +=
            "  " + paint(st, k_yellow, escaped(str(w, "message"))) + ": " + escaped(subject) + "\n";
    }
    return out;
}

namespace {

// The scope and number of variables a backup file holds, "?" when unknown.
void backup_facts(const std::string &path, std::string &scope, std::string &vars) {
    scope = vars = "?";
    size_t len = 0;
    char *text = env_read_file(path.c_str(), &len);
    if (text == nullptr) return;
    rapidjson::Document d;
    d.Parse(text, len);
    env_free_string(text);
    if (d.HasParseError() || !d.IsObject()) return;
    scope = str(d, "scope").empty() ? "user" : escaped(str(d, "scope"));
    auto it = d.FindMember("vars");
    if (it != d.MemberEnd() && it->value.IsArray()) vars = std::to_string(it->value.Size());
}

std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

}  // namespace

std::string counted(size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string render_backups(const char *json, const style &st) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsArray()) return "";
    if (d.Empty()) return "no backups yet\n";
    std::string out = paint(st, k_bold, "TIME                     SCOPE   VARS  PATH") + "\n";
    for (const auto &b : d.GetArray()) {
        std::string scope, vars;
        backup_facts(str(b, "path"), scope, vars);
        out += padded(escaped(str(b, "ts")), 24) + " " + padded(scope, 7) + " " + padded(vars, 5) +
               " " + escaped(str(b, "path")) + "\n";
    }
    return out;
}

std::string render_diff(const char *json, const style &st) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsObject()) return "";
    const auto &changes = array(d, "changes");
    if (changes.Empty()) return "No changes.\n";
    std::string out;
    for (const auto &c : changes.GetArray()) {
        const std::string name = escaped(str(c, "name")), change = str(c, "change");
        if (change == "added")
            out += paint(st, k_cyan, "+ " + name) + "=" + escaped(str(c, "new")) + "\n";
        else if (change == "changed")
            out += paint(st, k_yellow, "~ " + name) + "=" + escaped(str(c, "new")) + " (was " +
                   escaped(str(c, "old")) + ")\n";
        else
            out += paint(st, k_red, "- " + name) + " (was " + escaped(str(c, "old")) + ")\n";
    }
    return out;
}

size_t change_count(const char *json) {
    rapidjson::Document d;
    d.Parse(json);
    return d.HasParseError() || !d.IsObject() ? 0 : array(d, "changes").Size();
}

std::string render_reach(const char *json, const style &st) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsObject()) return "";
    std::string out = paint(st, k_bold, "Who loads the " + str(d, "scope") + " exports") + "\n";
    // A system export script only root can read reaches no other user.
    if (str(d, "scope") == "system" && integer(d, "private"))
        out += paint(st, k_yellow,
                     "Other users cannot read these files: their shells will not load them.") +
               "\n";
    const std::string indent(14, ' ');
    for (const auto &l : array(d, "loaders").GetArray()) {
        const std::string name = str(l, "loader"), add = pasteable(str(l, "add"));
        const bool session = name == "session";
        out += "  " + padded(name, 11) + " ";
        const auto &files = array(l, "files");
        if (integer(l, "loads")) {
            out += paint(st, k_cyan, "loads them") + " at " + escaped(str(l, "file"));
            if (!session) out += ":" + std::to_string(integer(l, "line"));
            out += "\n";
        } else {
            out += paint(st, k_yellow, "does not load them") + "\n";
            if (session && !add.empty()) {
                out += indent + "link the session file:  ln -s " +
                       pasteable(shell_quoted(str(d, "session_file"))) + " " +
                       pasteable(shell_quoted(str(l, "add"))) + "\n";
            } else if (!add.empty() && !files.Empty() && files[0].IsString()) {
                out += indent + "add to " + escaped(files[0].GetString()) + ":  " + add + "\n";
            }
        }
        std::string dropped;
        for (const auto &e : array(l, "path_dropped").GetArray())
            if (e.IsString())
                dropped += (dropped.empty() ? "" : ", ") +
                           escaped(std::string(e.GetString(), e.GetStringLength()));
        if (!dropped.empty())
            out += indent + paint(st, k_yellow, "drops from PATH:") + " " + dropped + "\n";
    }
    std::string overrides;
    for (const auto &v : array(d, "vars").GetArray())
        for (const auto &o : array(v, "overridden").GetArray())
            overrides += "  " + paint(st, k_yellow, escaped(str(v, "name"))) + ": " +
                         escaped(str(o, "loader")) + " sets it again at " +
                         escaped(str(o, "file")) + ":" + std::to_string(integer(o, "line")) + "\n";
    if (!overrides.empty())
        out += "\n" + paint(st, k_bold, "Overridden after loading") + "\n" + overrides;
    const auto &left_out = array(d, "left_out");
    if (!left_out.Empty()) {
        out += "\n" + paint(st, k_bold, "Left out of the session file") + "\n";
        for (const auto &x : left_out.GetArray())
            out += "  " + escaped(str(x, "name")) + ": " + escaped(str(x, "reason")) + "\n";
    }
    return out;
}

std::string completion_words(const char *json, const std::string &kind) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError()) return "";
    std::string out;
    if (kind == "backups" && d.IsArray()) {
        for (const auto &b : d.GetArray()) out += str(b, "path") + "\n";
    } else if (kind == "names" && d.IsObject()) {
        for (const auto &v : array(d, "vars").GetArray())
            if (str(v, "source") == "overlay") out += str(v, "name") + "\n";
    } else if (kind == "entries" && d.IsObject()) {
        for (const auto &e : array(d, "path").GetArray())
            if (str(e, "source") == "path" && !integer(e, "dup") && !str(e, "entry").empty())
                out += str(e, "entry") + "\n";
    }
    return out;
}

namespace {

// json parsed into d; an empty object when it does not parse or is no
// object, so that every query finds its member absent.
void parse_object(rapidjson::Document &d, const std::string &json) {
    d.Parse(json.c_str());
    if (d.HasParseError() || !d.IsObject()) d.SetObject();
}

}  // namespace

listing_doc::listing_doc(const std::string &json) {
    parse_object(doc_, json);
}

std::optional<listing_var> listing_doc::var(const std::string &name) const {
    for (const auto &v : array(doc_, "vars").GetArray()) {
        const std::string n = str(v, "name");
        if (env_name_casecmp(n.c_str(), name.c_str()) == 0)
            return listing_var{n, str(v, "value"), str(v, "source")};
    }
    return std::nullopt;
}

std::string listing_doc::export_file() const {
    return str(doc_, "export_file");
}

std::string listing_doc::export_warning(const std::string &name) const {
    for (const auto &w : array(doc_, "warnings").GetArray())
        if (str(w, "code") == "export" &&
            env_name_casecmp(str(w, "entry").c_str(), name.c_str()) == 0)
            return str(w, "message");
    return "";
}

std::vector<std::string> listing_doc::stored_path() const {
    std::vector<std::string> entries;
    const std::optional<listing_var> path = var("PATH");
    if (!path || path->source != "overlay") return entries;
    const std::string sep = str(doc_, "path_sep");
    const char separator = sep.size() == 1 ? sep[0] : ':';
    size_t from = 0;
    for (size_t at; (at = path->value.find(separator, from)) != std::string::npos; from = at + 1)
        entries.push_back(path->value.substr(from, at - from));
    entries.push_back(path->value.substr(from));
    return entries;
}

std::optional<size_t> listing_doc::path_position(const std::string &entry) const {
    size_t at = 0;
    for (const auto &e : array(doc_, "path").GetArray()) {
        if (str(e, "source") != "path") continue;
        if (str(e, "entry") == entry) return at;
        ++at;
    }
    return std::nullopt;
}

std::vector<listing_var> listing_doc::stored_vars() const {
    std::vector<listing_var> vars;
    for (const auto &v : array(doc_, "vars").GetArray())
        if (str(v, "source") == "overlay")
            vars.push_back({str(v, "name"), str(v, "value"), "overlay"});
    return vars;
}

std::vector<listing_path_entry> listing_doc::own_path() const {
    std::vector<listing_path_entry> entries;
    for (const auto &e : array(doc_, "path").GetArray())
        if (str(e, "source") == "path")
            entries.push_back({str(e, "entry"), integer(e, "exists") != 0, integer(e, "dup") != 0});
    return entries;
}

reach_doc::reach_doc(const std::string &json) {
    parse_object(doc_, json);
}

std::string reach_doc::member(const char *key) const {
    return str(doc_, key);
}

std::string reach_doc::loader_member(const char *loader, const char *key) const {
    for (const auto &l : array(doc_, "loaders").GetArray())
        if (str(l, "loader") == loader) return str(l, key);
    return "";
}

std::vector<std::string> reach_doc::stored_names() const {
    std::vector<std::string> names;
    for (const auto &v : array(doc_, "vars").GetArray())
        if (integer(v, "stored")) names.push_back(str(v, "name"));
    return names;
}
