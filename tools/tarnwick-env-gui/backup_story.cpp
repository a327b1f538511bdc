// What the change after each backup did: one line a backup, built from the
// backups' files and the current stores with one map a side, so the work
// stays linear in the number of variables.
#include "backup_story.hpp"

#include <rapidjson/document.h>

#include <QCoreApplication>
#include <QStringList>
#include <unordered_map>

#include "json_member.hpp"
#include "library_text.hpp"
#include "path_reference.hpp"
#include "tarnwick_env.h"
#include "text.hpp"

namespace {

// Names are named up to this many; more are counted.
constexpr size_t k_named_max = 3;

// A side of a change: each name once (first spelling, last value), in the
// order of first appearance, found by its case-folded name.
struct var_side {
    std::vector<story_var> vars;
    std::unordered_map<std::string, size_t> index;
    const story_var *path = nullptr;  // into vars: a side is never copied

    var_side(const var_side &) = delete;
    var_side &operator=(const var_side &) = delete;
    explicit var_side(const std::vector<story_var> &records) {
        index.reserve(records.size());
        for (const story_var &r : records) {
            const auto [at, added] = index.emplace(folded_name(r.name), vars.size());
            if (added)
                vars.push_back(r);
            else
                vars[at->second].value = r.value;
        }
        for (const story_var &v : vars)
            if (env_name_is_path(v.name.c_str()) == 1) path = &v;
    }
    const story_var *find(const std::string &name) const {
        const auto at = index.find(folded_name(name));
        return at != index.end() ? &vars[at->second] : nullptr;
    }
};

// A PATH's entries as the hosts split it; a PATH not stored is the one
// inherited, written "$PATH", and so is each reference to it.
std::vector<std::string> path_entries(const story_var *path) {
    static const std::vector<std::string> inherited{"$PATH"};
    if (path == nullptr) return inherited;
    return expand_path_references(path->value, env_plat_path_sep(), inherited);
}

// "PATH +1 entry", "PATH −2 entries", "PATH +1 entry, −1 entry", "PATH
// reordered", or empty when the entries are the same in the same order.
QString path_story(const story_var *before, const story_var *after) {
    const std::vector<std::string> old_entries = path_entries(before);
    const std::vector<std::string> new_entries = path_entries(after);
    if (old_entries == new_entries) return {};
    // Entries as a multiset: each new one takes an old one of the same
    // bytes, the rest are added; the old ones left over were removed.
    std::unordered_map<std::string, long> count;
    count.reserve(old_entries.size());
    for (const std::string &e : old_entries) ++count[e];
    int added = 0;
    for (const std::string &e : new_entries) {
        auto at = count.find(e);
        if (at != count.end() && at->second > 0)
            --at->second;
        else
            ++added;
    }
    const int removed =
        static_cast<int>(old_entries.size()) - (static_cast<int>(new_entries.size()) - added);
    if (added == 0 && removed == 0)
        return QCoreApplication::translate("backup_story", "PATH reordered");
    QStringList parts;
    if (added > 0)
        parts << QCoreApplication::translate("backup_story", "+%n entries", nullptr, added);
    if (removed > 0)
        parts << QCoreApplication::translate("backup_story", "−%n entries", nullptr, removed);
    return QCoreApplication::translate("backup_story", "PATH %1")
        .arg(parts.join(QStringLiteral(", ")));
}

QString names_of(const std::vector<const story_var *> &vars) {
    QStringList names;
    for (const story_var *v : vars) names << shown(v->name);
    return names.join(QStringLiteral(", "));
}

// Reading a backup file: its scope and variables, or why not.
enum class read_outcome { ok, unreadable, damaged };

read_outcome read_backup(const std::string &path, std::string &scope,
                         std::vector<story_var> &vars) {
    size_t len = 0;
    char *text = env_read_file(path.c_str(), &len);
    if (text == nullptr) return read_outcome::unreadable;
    const std::string content(text, len);
    env_free_string(text);
    rapidjson::Document d;
    // Iterative, so deep nesting cannot overflow the stack; numbers are never
    // converted (the backups hold none, and converting one is where the
    // parser is fragile).
    d.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(content.c_str(),
                                                                                    content.size());
    if (d.HasParseError() || !d.IsObject()) return read_outcome::damaged;
    const auto vars_member = d.FindMember("vars");
    if (vars_member == d.MemberEnd() || !vars_member->value.IsArray()) return read_outcome::damaged;
    // A backup without its scope is the user's, as a restore takes it.
    scope = env_valid_scope(json_string(d, "scope").c_str()) == 2 ? "system" : "user";
    for (const auto &v : vars_member->value.GetArray()) {
        const auto name = v.IsObject() ? v.FindMember("name") : v.MemberEnd();
        if (!v.IsObject() || name == v.MemberEnd() || !name->value.IsString()) continue;
        vars.push_back({json_string(v, "name"), json_string(v, "value")});
    }
    return read_outcome::ok;
}

}  // namespace

std::vector<story_var> stored_vars_of_listing(const std::string &listing_json) {
    std::vector<story_var> out;
    rapidjson::Document d;
    d.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
        listing_json.c_str(), listing_json.size());
    if (d.HasParseError() || !d.IsObject()) return out;
    for (const auto &v : json_array(d, "vars").GetArray())
        if (json_string(v, "source") == "overlay")
            out.push_back({json_string(v, "name"), json_string(v, "value")});
    return out;
}

QString change_story(const std::vector<story_var> &before, const std::vector<story_var> &after) {
    const var_side old_side(before), new_side(after);
    std::vector<const story_var *> set, deleted;
    for (const story_var &v : new_side.vars) {
        if (&v == new_side.path) continue;
        const story_var *was = old_side.find(v.name);
        if (was == nullptr || was->value != v.value) set.push_back(&v);
    }
    for (const story_var &v : old_side.vars)
        if (&v != old_side.path && new_side.find(v.name) == nullptr) deleted.push_back(&v);

    QStringList parts;
    if (set.size() + deleted.size() <= k_named_max) {
        if (!set.empty())
            parts << QCoreApplication::translate("backup_story", "set %1").arg(names_of(set));
        if (!deleted.empty())
            parts
                << QCoreApplication::translate("backup_story", "deleted %1").arg(names_of(deleted));
    } else if (!set.empty()) {
        parts << QCoreApplication::translate("backup_story", "set %n variables", nullptr,
                                             static_cast<int>(set.size()));
        if (!deleted.empty())
            parts << QCoreApplication::translate("backup_story", "deleted %n", nullptr,
                                                 static_cast<int>(deleted.size()));
    } else {
        parts << QCoreApplication::translate("backup_story", "deleted %n variables", nullptr,
                                             static_cast<int>(deleted.size()));
    }
    const QString path = path_story(old_side.path, new_side.path);
    if (!path.isEmpty()) parts << path;
    return parts.isEmpty() ? QCoreApplication::translate("backup_story", "no change")
                           : parts.join(QStringLiteral("; "));
}

std::vector<backup_story> backup_stories(const std::string &backups_json,
                                         const current_stores &current) {
    std::vector<backup_story> out;
    rapidjson::Document d;
    d.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
        backups_json.c_str(), backups_json.size());
    if (d.HasParseError() || !d.IsArray()) return out;
    // Newest first: each backup's change runs to the state seen last of its
    // scope, which starts as the current store.
    std::vector<story_var> newer_user = current.user, newer_system = current.system;
    for (const auto &b : d.GetArray()) {
        backup_story story{json_string(b, "path"), json_string(b, "ts"), {}, {}};
        std::vector<story_var> vars;
        const read_outcome got = read_backup(story.path, story.scope, vars);
        if (got == read_outcome::unreadable) {
            story.scope.clear();
            story.line = QCoreApplication::translate("backup_story", "cannot read the backup file");
        } else if (got == read_outcome::damaged) {
            story.scope.clear();
            story.line = QCoreApplication::translate("backup_story", "the backup file is damaged");
        } else {
            std::vector<story_var> &newer = story.scope == "system" ? newer_system : newer_user;
            story.line = change_story(vars, newer);
            newer = std::move(vars);
        }
        out.push_back(std::move(story));
    }
    return out;
}
