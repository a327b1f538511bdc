// The pending edits, checked and applied through the library.
#include "pending_edits.hpp"

#include <rapidjson/document.h>

#include <QObject>
#include <algorithm>

#include "library_text.hpp"
#include "path_reference.hpp"
#include "tarnwick_env.h"

void pending_edits::drop(const std::string &name) {
    edits_.erase(std::remove_if(edits_.begin(), edits_.end(),
                                [&name](const host_edit &e) {
                                    return e.is_variable() &&
                                           env_name_casecmp(e.name.c_str(), name.c_str()) == 0;
                                }),
                 edits_.end());
}

namespace {

// What a preview says of one name ("change" and "new"), or nothing when it
// leaves the name as it is.
std::optional<std::string> change_of(const std::string &preview, const std::string &name) {
    rapidjson::Document d;
    d.Parse(preview.c_str(), preview.size());
    if (d.HasParseError() || !d.IsObject()) return std::nullopt;
    for (const auto &c : json_array(d, "changes").GetArray())
        if (env_name_casecmp(json_string(c, "name").c_str(), name.c_str()) == 0)
            return json_string(c, "change") + '\n' + json_string(c, "new");
    return std::nullopt;
}

}  // namespace

bool pending_edits::add(const char *scope, const std::vector<std::string> &replaced,
                        const std::vector<host_edit> &added, QString &message) {
    std::vector<host_edit> before = edits_;
    std::string before_preview = preview_;
    for (const std::string &name : replaced) drop(name);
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
                            .arg(QString::fromUtf8(added[0].name.c_str()))
                      : QObject::tr("Nothing changed.");
    }
    return true;
}

bool pending_edits::changes_nothing(const std::vector<host_edit> &added,
                                    const std::string &before_preview) const {
    for (const host_edit &e : added) {
        if (e.is_variable() ? change_of(preview_, e.name).has_value()
                            : change_of(preview_, "PATH") != change_of(before_preview, "PATH"))
            return false;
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
    rapidjson::Document d;
    d.Parse(preview_.c_str(), preview_.size());
    if (d.HasParseError() || !d.IsObject()) return std::nullopt;
    for (const auto &c : json_array(d, "changes").GetArray())
        if (env_name_casecmp(json_string(c, "name").c_str(), "PATH") == 0 &&
            json_string(c, "change") != "removed")
            return expand_path_references(json_string(c, "new"), env_plat_path_sep(), inherited);
    return std::nullopt;
}

QString pending_edits::review(const char *scope) const {
    if (edits_.empty()) return QObject::tr("No changes.");
    char *text = env_apply_preview(scope, changes_json(edits_).c_str());
    if (text == nullptr) return last_error();
    return change_lines(take(text));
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
