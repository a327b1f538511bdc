// The pending edits, checked and applied through the library.
#include "pending_edits.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QObject>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "active_environment.hpp"
#include "library_text.hpp"
#include "path_reference.hpp"
#include "tarnwick_env.h"
#include "text.hpp"

void pending_edits::drop(const std::vector<std::string> &names) {
    if (names.empty()) return;
    // One pass with a set of folded names: a delete of thousands of selected
    // rows over thousands of pending edits stays linear.
    std::unordered_set<std::string> gone;
    for (const std::string &name : names) gone.insert(folded_name(name));
    edits_.erase(std::remove_if(edits_.begin(), edits_.end(),
                                [&gone](const host_edit &e) {
                                    return e.is_variable() && gone.count(folded_name(e.name)) != 0;
                                }),
                 edits_.end());
}

namespace {

// What a preview says of one name ("change" and "new"), or nothing when it
// leaves the name as it is.
// What a preview says of each name it changes ("change" and "new"), keyed
// by the folded name: one parse however many names are asked about.
std::unordered_map<std::string, std::string> changes_by_name(const std::string &preview) {
    std::unordered_map<std::string, std::string> out;
    rapidjson::Document d;
    d.Parse(preview.c_str(), preview.size());
    if (d.HasParseError() || !d.IsObject()) return out;
    for (const auto &c : json_array(d, "changes").GetArray())
        out.emplace(folded_name(json_string(c, "name")),
                    json_string(c, "change") + '\n' + json_string(c, "new"));
    return out;
}

std::optional<std::string> change_of(const std::unordered_map<std::string, std::string> &changes,
                                     const std::string &name) {
    const auto found = changes.find(folded_name(name));
    if (found == changes.end()) return std::nullopt;
    return found->second;
}

}  // namespace

bool pending_edits::add(const char *scope, const std::vector<std::string> &replaced,
                        const std::vector<host_edit> &added, QString &message) {
    std::vector<host_edit> before = edits_;
    std::string before_preview = preview_;
    drop(replaced);
    edits_.insert(edits_.end(), added.begin(), added.end());
    const bool accepted = preview(scope);
    const QString why = last_error();
    QString reason;
    if (!accepted && refused_change(why, reason) > edits_.size() - added.size()) {
        edits_ = std::move(before);  // a new edit is refused: none of them waits
        preview_ = std::move(before_preview);
        message = reason;
        return false;
    }
    message = accepted ? QString() : why;
    // The same words as the tool's for an edit that stops standing on the
    // inherited PATH.
    if (accepted && !stores_whole_path(before_preview.c_str(), env_plat_path_sep()) &&
        stores_whole_path(preview_.c_str(), env_plat_path_sep()))
        message = QObject::tr(
            "Note: this stores the whole PATH; entries that login shells add to PATH later will "
            "no longer be inherited");
    if (accepted && changes_nothing(added, before_preview)) {
        // The library would write nothing for it: it does not wait for
        // Apply (the edits it replaced go, as the user asked).
        edits_.resize(edits_.size() - added.size());
        message = added.size() == 1 && added[0].kind == host_edit::op::set
                      ? QObject::tr("Nothing changed: %1 already holds that value.")
                            .arg(shown(added[0].name))
                      : QObject::tr("Nothing changed.");
    }
    return true;
}

bool pending_edits::changes_nothing(const std::vector<host_edit> &added,
                                    const std::string &before_preview) const {
    const auto now = changes_by_name(preview_);
    std::optional<std::unordered_map<std::string, std::string>> before;  // read when asked
    for (const host_edit &e : added) {
        if (e.is_variable()) {
            if (change_of(now, e.name)) return false;
            continue;
        }
        if (!before) before = changes_by_name(before_preview);
        if (change_of(now, "PATH") != change_of(*before, "PATH")) return false;
    }
    return !added.empty();
}

bool pending_edits::preview(const char *scope) {
    preview_.clear();
    if (edits_.empty()) return true;
    char *text = env_apply_preview(scope, changes_json(edits_).c_str());
    if (text == nullptr) return false;
    preview_ = take(text);
    return true;
}

void pending_edits::recheck(const char *scope) {
    preview(scope);
}

std::optional<std::vector<std::string>> pending_edits::path(
    const std::vector<std::string> &inherited) const {
    const std::optional<std::string> value = path_value();
    if (!value) return std::nullopt;
    return expand_path_references(*value, env_plat_path_sep(), inherited);
}

std::optional<std::string> pending_edits::path_value() const {
    rapidjson::Document d;
    d.Parse(preview_.c_str(), preview_.size());
    if (d.HasParseError() || !d.IsObject()) return std::nullopt;
    for (const auto &c : json_array(d, "changes").GetArray())
        if (env_name_casecmp(json_string(c, "name").c_str(), "PATH") == 0)
            return json_string(c, "change") == "removed" ? std::string("$PATH")
                                                         : json_string(c, "new");
    return std::nullopt;
}

bool pending_edits::would_store_whole_path(const char *scope,
                                           const std::vector<host_edit> &added) const {
    std::vector<host_edit> edits = edits_;
    edits.insert(edits.end(), added.begin(), added.end());
    char *text = env_apply_preview(scope, changes_json(edits).c_str());
    if (text == nullptr) return false;
    const std::string after = take(text);
    const char sep = env_plat_path_sep();
    return !stores_whole_path(preview_.c_str(), sep) && stores_whole_path(after.c_str(), sep);
}

namespace {

// The entries of after a PATH change moved, by their places in after:
// of the entries both lists hold (each repeat its own, before_at its place
// in before, -1 for none), those outside a longest run that keeps its
// order.  The entries the user moved (named) are left out of the run and
// count as moved unless they still stand between their neighbours in it,
// so that of two equal descriptions the one of the user's own moves is
// shown.  O(n log n), by patience sorting.
std::vector<bool> moved_entries(const std::vector<long> &before_at,
                                const std::vector<bool> &named) {
    std::vector<size_t> tails;  // tails[k]: the end of the best run of length k + 1
    std::vector<long> back(before_at.size(), -1);
    for (size_t i = 0; i < before_at.size(); ++i) {
        if (before_at[i] < 0 || named[i]) continue;
        const auto place =
            std::lower_bound(tails.begin(), tails.end(), before_at[i],
                             [&before_at](size_t t, long v) { return before_at[t] < v; });
        if (place != tails.begin()) back[i] = static_cast<long>(*(place - 1));
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> moved(before_at.size(), false);
    for (size_t i = 0; i < before_at.size(); ++i) moved[i] = before_at[i] >= 0;
    for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = back[i])
        moved[static_cast<size_t>(i)] = false;
    // A named entry between the run's neighbours before and after it stays.
    std::vector<long> run_before(before_at.size(), -1);  // the run's last place in before
    for (size_t i = 0, last = 0; i < before_at.size(); ++i) {
        run_before[i] = static_cast<long>(last) - 1;
        if (before_at[i] >= 0 && !named[i] && !moved[i])
            last = static_cast<size_t>(before_at[i]) + 1;
    }
    long next = std::numeric_limits<long>::max();
    for (size_t i = before_at.size(); i-- > 0;) {
        if (before_at[i] >= 0 && named[i])
            moved[i] = !(run_before[i] < before_at[i] && before_at[i] < next);
        if (before_at[i] >= 0 && !named[i] && !moved[i]) next = before_at[i];
    }
    return moved;
}

// A PATH change entry by entry: additions and moves with their places from
// 1 in after, removals; an entry edited (edited maps the new text to the
// old) one line, where the old one went and the new one came.
// Each entry of after matched to the same text's same repeat in before:
// its place there (-1 for none), whether each entry of before is kept, and
// the entries of after moved.
struct entry_match {
    std::vector<long> before_at;
    std::vector<bool> kept, moved;
};

entry_match match_entries(const std::vector<std::string> &before,
                          const std::vector<std::string> &after,
                          const std::unordered_set<std::string> &moves_named) {
    entry_match m;
    std::unordered_map<std::string, std::vector<size_t>> places;
    for (size_t i = before.size(); i-- > 0;) places[before[i]].push_back(i);
    m.before_at.assign(after.size(), -1);
    m.kept.assign(before.size(), false);
    for (size_t i = 0; i < after.size(); ++i) {
        auto found = places.find(after[i]);
        if (found == places.end() || found->second.empty()) continue;
        m.before_at[i] = static_cast<long>(found->second.back());
        m.kept[found->second.back()] = true;
        found->second.pop_back();
    }
    std::vector<bool> named(after.size(), false);
    for (size_t i = 0; i < after.size(); ++i) named[i] = moves_named.count(after[i]) != 0;
    m.moved = moved_entries(m.before_at, named);
    return m;
}

QStringList path_lines(const std::vector<std::string> &before,
                       const std::vector<std::string> &after,
                       const std::unordered_set<std::string> &moves_named,
                       const std::unordered_map<std::string, std::string> &edited) {
    entry_match m = match_entries(before, after, moves_named);
    const std::vector<long> &before_at = m.before_at;
    std::vector<bool> &kept = m.kept;
    const std::vector<bool> &moved = m.moved;
    std::unordered_map<std::string, size_t> gone;  // the first removed repeat of each text
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) gone.emplace(before[i], i);
    QStringList added, removed, moves;
    for (size_t i = 0; i < after.size(); ++i) {
        const auto was = before_at[i] < 0 ? edited.find(after[i]) : edited.end();
        const auto old = was != edited.end() ? gone.find(was->second) : gone.end();
        if (old != gone.end()) {
            added << QObject::tr("  ~ %1 at %2 (was %3)")
                         .arg(shown(after[i]))
                         .arg(i + 1)
                         .arg(shown(old->first));
            kept[old->second] = true;  // said here, not as a removal
            gone.erase(old);
        } else if (before_at[i] < 0)
            added << QObject::tr("  + %1 at %2").arg(shown(after[i])).arg(i + 1);
        else if (moved[i])
            moves << QObject::tr("  \u2195 %1 to %2").arg(shown(after[i])).arg(i + 1);
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) removed << QObject::tr("  - %1").arg(shown(before[i]));
    return added + removed + moves;
}

// A preview's PATH change as the entries before and after it, each "$PATH"
// entry standing for the inherited ones: a PATH added stood on the
// inherited one before, a PATH removed is the inherited one again.
void path_change(const rapidjson::Value &c, const std::vector<std::string> &inherited,
                 std::vector<std::string> &before, std::vector<std::string> &after) {
    const char sep = env_plat_path_sep();
    const std::string change = json_string(c, "change");
    before = change == "added" ? inherited
                               : expand_path_references(json_string(c, "old"), sep, inherited);
    after = change == "removed" ? inherited
                                : expand_path_references(json_string(c, "new"), sep, inherited);
}

// What the library notes of a clean in the preview: the entries it keeps.
QStringList clean_notes(const rapidjson::Document &d) {
    QStringList notes;
    for (const auto &clean : json_array(d, "path_clean").GetArray())
        for (const auto &entry : json_array(clean, "kept_relative").GetArray()) {
            if (!entry.IsString()) continue;
            const std::string e(entry.GetString(), entry.GetStringLength());
            notes << (e.empty()
                          ? QObject::tr("  Note: the empty entry stays (it means the current "
                                        "directory); only Edit as text removes it")
                          : QObject::tr("  Note: %1 stays: it is no absolute path, so whether "
                                        "it names a directory cannot be judged")
                                .arg(shown(e)));
        }
    return notes;
}

}  // namespace

QString pending_edits::review(
    const char *scope, const std::vector<std::string> &inherited,
    const std::vector<std::pair<std::string, std::string>> &warnings) const {
    if (edits_.empty()) return QObject::tr("No changes.");
    char *text = env_apply_preview(scope, changes_json(edits_).c_str());
    if (text == nullptr) return last_error();
    const std::string preview = take(text);
    rapidjson::Document d;
    d.Parse(preview.c_str(), preview.size());
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("changes") || !d["changes"].IsArray())
        return change_lines(preview);
    // The PATH change is taken out of the others' lines and shown after them.
    const char sep = env_plat_path_sep();
    QStringList lines;
    rapidjson::Value &changes = d["changes"];
    for (auto c = changes.Begin(); c != changes.End(); ++c) {
        if (env_name_casecmp(json_string(*c, "name").c_str(), "PATH") != 0) continue;
        std::vector<std::string> before, after;
        path_change(*c, inherited, before, after);
        const std::string new_value = json_string(*c, "new");
        lines << QObject::tr("PATH:");
        std::unordered_set<std::string> moves_named;
        std::unordered_map<std::string, std::string> edited;
        path_moves(moves_named, edited);
        lines << path_lines(before, after, moves_named, edited);
        if (stores_whole_path(preview.c_str(), sep))
            lines << QObject::tr(
                "  The whole PATH is stored: later changes to the inherited PATH "
                "no longer reach it.");
        else if (before == after)
            lines << QObject::tr("  The same entries, written anew.");
        const std::unordered_set<std::string> now(after.begin(), after.end());
        for (const auto &[entry, message] : warnings)
            if (entry.empty() || now.count(entry) != 0)
                lines << QObject::tr("  Warning: %1").arg(QString::fromUtf8(message.c_str()));
        for (const environment_entry &e : active_environment_entries(split_entries(new_value, sep)))
            lines << QObject::tr(
                         "  Warning: the stored PATH keeps %1 from the active environment "
                         "(%2); remove it from the PATH page before applying.")
                         .arg(shown(e.entry), QString::fromLatin1(e.variable));
        lines << clean_notes(d);
        changes.Erase(c);
        break;
    }
    if (lines.isEmpty() || !changes.Empty()) {
        rapidjson::StringBuffer others;
        rapidjson::Writer<rapidjson::StringBuffer> w(others);
        d.Accept(w);
        lines.prepend(change_lines(std::string(others.GetString(), others.GetSize())));
    }
    return lines.join('\n');
}

void pending_edits::path_moves(std::unordered_set<std::string> &moves_named,
                               std::unordered_map<std::string, std::string> &edited) const {
    for (size_t i = 0; i < edits_.size(); ++i) {
        if (edits_[i].kind == host_edit::op::path_move) moves_named.insert(edits_[i].entry);
        if (edits_[i].kind == host_edit::op::path_del && i + 1 < edits_.size() &&
            edits_[i + 1].kind == host_edit::op::path_add)
            edited[edits_[i + 1].entry] = edits_[i].entry;
    }
}

size_t pending_edits::change_count(const std::vector<std::string> &inherited) const {
    if (edits_.empty()) return 0;
    rapidjson::Document d;
    d.Parse(preview_.c_str(), preview_.size());
    if (d.HasParseError() || !d.IsObject()) return edits_.size();
    size_t n = 0;
    for (const auto &c : json_array(d, "changes").GetArray()) {
        if (env_name_casecmp(json_string(c, "name").c_str(), "PATH") != 0) {
            ++n;
            continue;
        }
        std::vector<std::string> before, after;
        path_change(c, inherited, before, after);
        std::unordered_set<std::string> moves_named;
        std::unordered_map<std::string, std::string> edited;
        path_moves(moves_named, edited);
        // The same entries written anew still change the stored value.
        n += std::max<size_t>(
            1, static_cast<size_t>(path_lines(before, after, moves_named, edited).size()));
    }
    return n;
}

std::vector<bool> pending_edits::changed_entries(const std::vector<std::string> &before,
                                                 const std::vector<std::string> &after) const {
    std::unordered_set<std::string> moves_named;
    std::unordered_map<std::string, std::string> edited;
    path_moves(moves_named, edited);
    const entry_match m = match_entries(before, after, moves_named);
    std::vector<bool> changed(after.size());
    for (size_t i = 0; i < after.size(); ++i) changed[i] = m.before_at[i] < 0 || m.moved[i];
    return changed;
}

bool pending_edits::apply(const char *scope, QString &why) {
    if (edits_.empty()) return true;
    if (env_apply(scope, changes_json(edits_).c_str()) != 1) {
        why = last_error();
        return false;
    }
    clear();
    return true;
}

bool pending_edits::restore(const char *scope, const std::vector<host_edit> &edits) {
    edits_ = edits;
    return preview(scope);
}
