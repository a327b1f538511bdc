// The library's documents as the tool shows them (listing, backups, diffs,
// reach), and the queries of a listing or reach document parsed once.
#include "render.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

#include "json_member.hpp"
#include "path_reference.hpp"
#include "render_desktop.hpp"
#include "session_link.hpp"
#include "tarnwick_env.h"

namespace {

// Turns the library's JSON documents into terminal text, or into answers to single questions. The
// render functions parse their text afresh on each call, give an empty string for a document of
// the wrong type, and build the whole output in a string for the caller to print. listing_doc and
// reach_doc keep the parsed document instead. listing_doc also fills its lookup maps on first use;
// two of them hold indexes into the document's arrays, so the document must stay unchanged once it
// is built.
const char *const k_reset = "\033[0m";
const char *const k_bold = "\033[1m";
const char *const k_dim = "\033[2m";
const char *const k_red = "\033[31m";
const char *const k_yellow = "\033[33m";
const char *const k_cyan = "\033[36m";

// Without colour the text comes back as it is. Each painted piece ends in a full reset, so pieces
// are joined side by side and not nested: an inner reset would end the outer colour too.
std::string paint(const style &st, const char *code, const std::string &text) {
    return st.colour ? code + text + k_reset : text;
}

}  // namespace

// Goes through the warnings twice: first to mark the variables they concern, then, in the full
// view, as a section of their own. The variable lines are collected apart, since the heading above
// them carries their count, known only after filtering.
std::string render_listing(const char *json, const style &st, bool stored_only) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsObject()) return "";
    std::string out;
    out += paint(st, k_bold, json_string(d, "scope") + " scope") + " (" +
           escaped(json_string(d, "platform")) + ")\n";
    const std::string script = json_string(d, "export_file");
    if (!script.empty()) out += "export script: " + escaped(script) + "\n";

    // The reference each stored value passes on literally, by name: the
    // listing's "literal_reference" warnings, whose message names it.
    std::map<std::string, std::string> literal_refs;
    // These must match the library's wording. tail is compared with the end of the message, while
    // holds counts only by its length, so a change of either text there needs the same change
    // here.
    const std::string holds = " holds ", tail = ": shells and the session get it literally";
    for (const auto &w : json_array(d, "warnings").GetArray()) {
        if (json_string(w, "code") != "literal_reference") continue;
        const std::string name = json_string(w, "name"), message = json_string(w, "message");
        // For name A and the message "value of A holds $B" followed by tail, at is 9 + 1 + 7 = 17.
        // The message has 60 characters and tail 41, which leaves 60 - 41 - 17 = 2 characters from
        // position 17: "$B".
        const size_t at = ("value of " + name + holds).size();
        // The length is checked first, because the sizes are unsigned and the subtractions would
        // wrap round on a short message. emplace keeps the first reference found for a name.
        if (message.size() >= at + tail.size() &&
            message.compare(message.size() - tail.size(), tail.size(), tail) == 0)
            literal_refs.emplace(name, message.substr(at, message.size() - tail.size() - at));
    }

    std::string lines;
    size_t shown = 0;
    for (const auto &v : json_array(d, "vars").GetArray()) {
        const std::string source = json_string(v, "source"), name = json_string(v, "name");
        if (stored_only && source != "overlay") continue;
        const std::string value = json_string(v, "value"), expanded = json_string(v, "expanded");
        std::string mark;
        auto ref = literal_refs.find(name);
        // The map knows names only, so the source is checked as well: a variable of the same name
        // that does not come from the store stays unmarked.
        if (source == "overlay" && ref != literal_refs.end())
            mark = "  " + paint(st, k_yellow, "(literal " + escaped(ref->second) + ")");
        lines += "  " + paint(st, k_cyan, escaped(name)) + "=" + escaped(value) + "  " +
                 paint(st, k_dim, "[" + escaped(source) + "]") + mark + "\n";
        if (expanded != value) lines += "      -> " + escaped(expanded) + "\n";
        ++shown;
    }
    out += "\n" + paint(st, k_bold, "Variables (" + std::to_string(shown) + ")") + "\n" + lines;
    if (stored_only) return out;

    const auto &path = json_array(d, "path");
    out +=
        "\n" + paint(st, k_bold, "PATH (" + counted(path.Size(), "entry", "entries") + ")") + "\n";
    // The index column is as wide as the largest index, so entries line up.
    const size_t width = std::to_string(path.Empty() ? 0 : path.Size() - 1).size();
    rapidjson::SizeType i = 0;
    for (const auto &e : path.GetArray()) {
        const std::string entry = json_string(e, "entry"), source = json_string(e, "source");
        std::string marks;
        if (!json_int(e, "exists")) marks += "  " + paint(st, k_red, "missing");
        if (json_int(e, "dup")) marks += "  " + paint(st, k_yellow, "repeat");
        if (json_int(e, "inherited")) marks += "  " + paint(st, k_dim, "inherited");
        // Source "path" is the scope's own PATH and needs no remark. Any other source is taken as
        // the name of a startup file without its dot, so "bashrc" is shown as "from ~/.bashrc".
        if (source != "path") marks += "  " + paint(st, k_dim, "from ~/." + escaped(source));
        std::string index = std::to_string(i++);
        // With 12 entries the largest index is 11, so width is 2 and index 3 becomes " 3". No
        // index has more digits than the largest, so the subtraction cannot wrap.
        index.insert(0, width - index.size(), ' ');
        // An empty entry is legal in PATH, where it stands for the current directory; the
        // placeholder keeps its row from looking blank.
        out += "  " + index + "  " + (entry.empty() ? "(empty)" : escaped(entry)) + marks + "\n";
    }

    const auto &warnings = json_array(d, "warnings");
    out += "\n" + paint(st, k_bold, "Warnings (" + std::to_string(warnings.Size()) + ")") + "\n";
    for (const auto &w : warnings.GetArray()) {
        // These messages name their subject already.
        const std::string code = json_string(w, "code");
        if (code == "literal_reference" || code == "path_reference") {
            out += "  " + paint(st, k_yellow, escaped(json_string(w, "message"))) + "\n";
            continue;
        }
        // "entry" wins when a warning has both members. It is not always a PATH entry: for an
        // "export" warning it holds the variable's name, which listing_doc::export_warning relies
        // on.
        std::string subject =
            w.HasMember("entry") ? json_string(w, "entry") : json_string(w, "name");
        if (w.HasMember("length"))
            subject += " (" + std::to_string(json_int(w, "length")) + " bytes)";
        out += "  " + paint(st, k_yellow, escaped(json_string(w, "message"))) + ": " +
               escaped(subject) + "\n";
    }
    return out;
}

namespace {

// The scope and number of variables a backup file holds, "?" when unknown.
void backup_facts(const std::string &path, std::string &scope, std::string &vars) {
    // Set before anything can fail, so every early return leaves both as "?". They are then filled
    // separately: a file without a "vars" array still shows its scope.
    scope = vars = "?";
    size_t len = 0;
    char *text = env_read_file(path.c_str(), &len);
    if (text == nullptr) return;
    rapidjson::Document d;
    d.Parse(text, len);
    // Parse copies the strings it keeps into the document, unlike ParseInsitu, so the buffer can
    // be released before the document is read.
    env_free_string(text);
    if (d.HasParseError() || !d.IsObject()) return;
    // A document that names no scope counts as "user", so "?" is left for a file that could not be
    // read or is no JSON object.
    scope = json_string(d, "scope").empty() ? "user" : escaped(json_string(d, "scope"));
    auto it = d.FindMember("vars");
    if (it != d.MemberEnd() && it->value.IsArray()) vars = std::to_string(it->value.Size());
}

// Pads on the right, counted in bytes, and never cuts: a longer text stays whole and pushes the
// rest of its row along.
std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

}  // namespace

std::string counted(size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The document gives only time and path, so backup_facts opens each file for the rest. A file that
// cannot be read keeps its row, with "?" in both columns.
std::string render_backups(const char *json, const style &st) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsArray()) return "";
    if (d.Empty()) return "no backups yet\n";
    // The heading must keep step with the widths padded below: 24, 7 and 5, each followed by one
    // blank, put the columns at offsets 0, 25, 33 and 39.
    std::string out = paint(st, k_bold, "TIME                     SCOPE   VARS  PATH") + "\n";
    for (const auto &b : d.GetArray()) {
        std::string scope, vars;
        backup_facts(json_string(b, "path"), scope, vars);
        out += padded(escaped(json_string(b, "ts")), 24) + " " + padded(scope, 7) + " " +
               padded(vars, 5) + " " + escaped(json_string(b, "path")) + "\n";
    }
    return out;
}

std::string render_diff(const char *json, const style &st) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsObject()) return "";
    const auto &changes = json_array(d, "changes");
    if (changes.Empty()) return "No changes.\n";
    std::string out;
    for (const auto &c : changes.GetArray()) {
        const std::string name = escaped(json_string(c, "name")), change = json_string(c, "change");
        // Only "added" and "changed" are tested; any other word falls to the last branch and is
        // shown as a removal, with the old value alone.
        if (change == "added")
            out += paint(st, k_cyan, "+ " + name) + "=" + escaped(json_string(c, "new")) + "\n";
        else if (change == "changed")
            out += paint(st, k_yellow, "~ " + name) + "=" + escaped(json_string(c, "new")) +
                   " (was " + escaped(json_string(c, "old")) + ")\n";
        else
            out +=
                paint(st, k_red, "- " + name) + " (was " + escaped(json_string(c, "old")) + ")\n";
    }
    return out;
}

// As 0 stands both for no changes and for a text that could not be used, a caller that must tell
// them apart needs render_diff, which answers the two differently.
size_t change_count(const char *json) {
    rapidjson::Document d;
    d.Parse(json);
    return d.HasParseError() || !d.IsObject() ? 0 : json_array(d, "changes").Size();
}

// Puts the desktop part first, then a block for each loader, then the overrides and what the
// session file leaves out. The last two get a heading only when they have something to show.
std::string render_reach(const char *json, const style &st) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError() || !d.IsObject()) return "";
    std::string out = render_desktop(d);
    // render_desktop returns nothing for a report without a desktop; the blank line is then left
    // out, so the output does not begin with one.
    if (!out.empty()) out += "\n";
    out += paint(st, k_bold, "Who loads the " + json_string(d, "scope") + " exports") + "\n";
    // A system export script only root can read reaches no other user.
    if (json_string(d, "scope") == "system" && json_int(d, "private"))
        out += paint(st, k_yellow,
                     "Other users cannot read these files: their shells will not load them.") +
               "\n";
    // 14 is the width of what precedes a loader's verdict: 2 blanks, the name padded to 11 and 1
    // blank. Further lines thus start below the verdict; change these numbers together.
    const std::string indent(14, ' ');
    for (const auto &l : json_array(d, "loaders").GetArray()) {
        const std::string name = json_string(l, "loader"), add = pasteable(json_string(l, "add"));
        const bool session = name == "session";
        out += "  " + padded(name, 11) + " ";
        const auto &files = json_array(l, "files");
        if (json_int(l, "loads")) {
            out += paint(st, k_cyan, "loads them") + " at " + escaped(json_string(l, "file"));
            // The session is served by a link to a whole file, not by a line within one, so there
            // is no line number to give.
            if (!session) out += ":" + std::to_string(json_int(l, "line"));
            out += "\n";
        } else {
            out += paint(st, k_yellow, "does not load them") + "\n";
        }
        // No shell reads ~/.xsessionrc: say who does.
        if (name == "xsession") out += indent + "read by X sessions: LightDM, startx, GDM on X11\n";
        // "add" has two meanings: for the session it is the place of the link, for a shell the
        // text to put into the first of "files". target is the file that would be created or
        // changed in either case, and is empty when a shell loader lists none.
        const std::string generated = json_string(d, session ? "session_file" : "export_file"),
                          target = session                                 ? json_string(l, "add")
                                   : files.Empty() || !files[0].IsString() ? std::string()
                                                                           : files[0].GetString();
        // This branch takes the place of the advice below, so the user is not told to add
        // something right next to the reason against it.
        if (!json_int(l, "loads") && !add.empty() &&
            hands_everyone_a_home_file(generated, target)) {
            out += indent + paint(st, k_yellow, "not advised:") + " " + escaped(target) +
                   " is read for every user, root too, and would load a file in your home\n";
        } else if (!json_int(l, "loads")) {
            if (session && !add.empty()) {
                // link_command gets both paths as the document holds them, not add, which has
                // already been through pasteable.
                out += indent + "link the session file:  " +
                       link_command(json_string(d, "session_file"), json_string(l, "add")) + "\n";
            } else if (!add.empty() && !files.Empty() && files[0].IsString()) {
                out += indent + "add to " + escaped(files[0].GetString()) + ":  " + add + "\n";
            }
        }
        std::string dropped;
        // Elements that are no strings are skipped. The length is passed along because a JSON
        // string may contain a null byte, which would otherwise cut the entry short.
        for (const auto &e : json_array(l, "path_dropped").GetArray())
            if (e.IsString())
                dropped += (dropped.empty() ? "" : ", ") +
                           escaped(std::string(e.GetString(), e.GetStringLength()));
        if (!dropped.empty())
            out += indent + paint(st, k_yellow, "drops from PATH:") + " " + dropped + "\n";
    }
    // One line for each override, not for each variable: a name set again in two places gives two
    // lines. They are collected first to learn whether the heading is needed.
    std::string overrides;
    for (const auto &v : json_array(d, "vars").GetArray())
        for (const auto &o : json_array(v, "overridden").GetArray())
            overrides += "  " + paint(st, k_yellow, escaped(json_string(v, "name"))) + ": " +
                         escaped(json_string(o, "loader")) + " sets it again at " +
                         escaped(json_string(o, "file")) + ":" +
                         std::to_string(json_int(o, "line")) + "\n";
    if (!overrides.empty())
        out += "\n" + paint(st, k_bold, "Overridden after loading") + "\n" + overrides;
    const auto &left_out = json_array(d, "left_out");
    if (!left_out.Empty()) {
        out += "\n" + paint(st, k_bold, "Left out of the session file") + "\n";
        for (const auto &x : left_out.GetArray())
            out += "  " + escaped(json_string(x, "name")) + ": " +
                   escaped(json_string(x, "reason")) + "\n";
    }
    return out;
}

// The strings go out as the document holds them, not escaped as in the views above. A kind that
// does not fit the document gives no words: "backups" needs an array, "names" and "entries" an
// object.
std::string completion_words(const char *json, const std::string &kind) {
    rapidjson::Document d;
    d.Parse(json);
    if (d.HasParseError()) return "";
    std::string out;
    if (kind == "backups" && d.IsArray()) {
        for (const auto &b : d.GetArray()) out += json_string(b, "path") + "\n";
    } else if (kind == "names" && d.IsObject()) {
        for (const auto &v : json_array(d, "vars").GetArray())
            if (json_string(v, "source") == "overlay") out += json_string(v, "name") + "\n";
    } else if (kind == "entries" && d.IsObject()) {
        // Repeats are left out so that an entry is offered once, and empty entries because they
        // would give blank lines.
        for (const auto &e : json_array(d, "path").GetArray())
            if (json_string(e, "source") == "path" && !json_int(e, "dup") &&
                !json_string(e, "entry").empty())
                out += json_string(e, "entry") + "\n";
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

std::string name_key(const std::string &name) {
    std::string key = name;
    // std::tolower is defined only for EOF and the values of an unsigned char; without the cast a
    // byte above 127 could arrive as a negative number. "Path" and "PATH" both become "path".
    for (char &c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

namespace {

// The index of the first element of array, among those keep takes, for
// each name_key of its member key.
template <typename Keep>
std::unordered_map<std::string, rapidjson::SizeType> first_by_name(const rapidjson::Value &array,
                                                                   const char *key, Keep keep) {
    std::unordered_map<std::string, rapidjson::SizeType> at;
    // There cannot be more keys than elements, so the map need not rehash while it fills.
    at.reserve(array.Size());
    // emplace leaves a key that is already there alone, which makes the first element win: for
    // FOO, BAR, foo the map holds foo at 0 and bar at 1, and element 2 is dropped.
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
        if (keep(array[i])) at.emplace(name_key(json_string(array[i], key)), i);
    return at;
}

}  // namespace

// The first call fills the map although the method is const, so calls on one listing_doc must not
// run at the same time in several threads. The result holds copies and may outlive the document.
std::optional<listing_var> listing_doc::var(const std::string &name) const {
    const auto &vars = json_array(doc_, "vars");
    if (!var_at_)
        var_at_ = first_by_name(vars, "name", [](const rapidjson::Value &) { return true; });
    const auto it = var_at_->find(name_key(name));
    if (it == var_at_->end()) return std::nullopt;
    const auto &v = vars[it->second];
    return listing_var{json_string(v, "name"), json_string(v, "value"), json_string(v, "source")};
}

std::string listing_doc::export_file() const {
    return json_string(doc_, "export_file");
}

std::string listing_doc::export_warning(const std::string &name) const {
    const auto &warnings = json_array(doc_, "warnings");
    // Filtering has to happen while the map is built: it keeps one index for each name, so an
    // earlier warning of another code with the same "entry" would hide the export warning.
    if (!export_warning_at_)
        export_warning_at_ = first_by_name(warnings, "entry", [](const rapidjson::Value &w) {
            return json_string(w, "code") == "export";
        });
    const auto it = export_warning_at_->find(name_key(name));
    return it == export_warning_at_->end() ? "" : json_string(warnings[it->second], "message");
}

std::vector<std::string> listing_doc::reference_warnings(const std::string &name) const {
    // Built once: a set of many names asks for each of them.
    if (!reference_warnings_) {
        // Creating the empty map first marks the work as done, so a listing without such warnings
        // is not searched again at the next call.
        reference_warnings_.emplace();
        for (const auto &w : json_array(doc_, "warnings").GetArray()) {
            const std::string code = json_string(w, "code");
            // For PATH the entry by entry warnings say it more exactly.
            if (code == "path_reference")
                (*reference_warnings_)[name_key("PATH")].push_back(json_string(w, "message"));
            else if (code == "literal_reference" &&
                     !env_name_is_path(json_string(w, "name").c_str()))
                (*reference_warnings_)[name_key(json_string(w, "name"))].push_back(
                    json_string(w, "message"));
        }
    }
    const auto it = reference_warnings_->find(name_key(name));
    return it != reference_warnings_->end() ? it->second : std::vector<std::string>{};
}

// Splits the value as stored, not its expanded form, and not the "path" array, which also carries
// entries from other sources.
std::vector<std::string> listing_doc::stored_path() const {
    std::vector<std::string> entries;
    const std::optional<listing_var> path = var("PATH");
    if (!path || path->source != "overlay") return entries;
    const std::string sep = json_string(doc_, "path_sep");
    // A separator that is missing or longer than one character falls back to the colon.
    const char separator = sep.size() == 1 ? sep[0] : ':';
    size_t from = 0;
    // The piece after the last separator is added below the loop, so n separators give n + 1
    // entries: "/a::/b" gives "/a", "" and "/b". A stored but empty PATH gives one empty entry,
    // not none.
    for (size_t at; (at = path->value.find(separator, from)) != std::string::npos; from = at + 1)
        entries.push_back(path->value.substr(from, at - from));
    entries.push_back(path->value.substr(from));
    return entries;
}

// The result counts only the scope's own entries and is no index into the whole array: with
// sources path, bashrc, path the third element has position 1. Entries are compared exactly,
// without the case folding used for names.
std::optional<size_t> listing_doc::path_position(const std::string &entry) const {
    size_t at = 0;
    for (const auto &e : json_array(doc_, "path").GetArray()) {
        if (json_string(e, "source") != "path") continue;
        if (json_string(e, "entry") == entry) return at;
        ++at;
    }
    return std::nullopt;
}

// Walks the array instead of using the map of var, so names that differ only in case are all
// returned.
std::vector<listing_var> listing_doc::stored_vars() const {
    std::vector<listing_var> vars;
    for (const auto &v : json_array(doc_, "vars").GetArray())
        if (json_string(v, "source") == "overlay")
            vars.push_back({json_string(v, "name"), json_string(v, "value"), "overlay"});
    return vars;
}

reach_doc::reach_doc(const std::string &json) {
    parse_object(doc_, json);
}

std::string reach_doc::member(const char *key) const {
    return json_string(doc_, key);
}

// The search ends at the first loader of that name even when it lacks the member; a later one of
// the same name is not tried.
std::string reach_doc::loader_member(const char *loader, const char *key) const {
    for (const auto &l : json_array(doc_, "loaders").GetArray())
        if (json_string(l, "loader") == loader) return json_string(l, key);
    return "";
}

// "vars" may also list names the store does not hold; those are passed over.
std::vector<std::string> reach_doc::stored_names() const {
    std::vector<std::string> names;
    for (const auto &v : json_array(doc_, "vars").GetArray())
        if (json_int(v, "stored")) names.push_back(json_string(v, "name"));
    return names;
}
