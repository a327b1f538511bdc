// The listing's variables with the pending edits laid over them; names
// compare without regard to letter case, as the library compares them.
#include "variables_model.hpp"

#include <rapidjson/document.h>

#include <QFont>
#include <QTextDocument>
#include <algorithm>
#include <unordered_map>

#include "library_text.hpp"
#include "reach_report.hpp"
#include "session_report.hpp"
#include "tarnwick_env.h"
#include "text.hpp"

namespace {}  // namespace

// Keeps the listing as it was parsed apart from the rows on show, and works out the second from
// the first afresh whenever the listing or the pending edits are replaced, so the two may arrive
// in either order and a withdrawn edit leaves no trace. The origin and protected-name lookups come
// from the listing alone and ignore pending edits. The reach report and session diff are borrowed
// pointers, read each time a cell is asked for; setting one signals the Reach column without
// rebuilding rows.
variables_model::variables_model(QObject *parent) : QAbstractTableModel(parent) {}

// A document that fails the checks returns before any member is touched, so the previous listing
// stays on show. Pending edits survive a reload: rebuild() lays them over the new listing.
bool variables_model::load_listing(const std::string &json) {
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    // The order of the tests matters: rapidjson asserts when a member is looked up on a
    // non-object, or when operator[] is given a missing name.
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("vars") || !d["vars"].IsArray())
        return false;
    listed_.clear();
    for (const auto &v : d["vars"].GetArray())
        listed_.push_back({json_string(v, "name"), json_string(v, "value"),
                           json_string(v, "expanded"), json_string(v, "source")});
    // A name may be listed more than once. Listed from both "overlay" and "environ", it gets both
    // flags, so listed_in_store() is true and listed_outside_store() is false.
    origin_.clear();
    for (const row &r : listed_) {
        origin &o = origin_[folded_name(r.name)];
        (r.source == "overlay" ? o.store : o.outside) = true;
    }
    // The member is optional: without it the list ends up empty and protected_name() answers
    // false, rather than keeping the names of the previous listing.
    protected_.clear();
    if (d.HasMember("protected_delete") && d["protected_delete"].IsArray())
        for (const auto &n : d["protected_delete"].GetArray())
            if (n.IsString()) protected_.emplace_back(n.GetString(), n.GetStringLength());
    rebuild();
    return true;
}

void variables_model::set_reach(const reach_report *reach) {
    reach_ = reach;
    // With no rows the last index would be row -1, which is not a valid one, so nothing is
    // signalled.
    if (!rows_.empty()) emit dataChanged(index(0, reach_col), index(rowCount() - 1, reach_col));
}

void variables_model::set_session(const session_diff *session) {
    session_ = session;
    // The session diff shows in this column alone: its text, bold font, tooltip and accessible
    // description.
    if (!rows_.empty()) emit dataChanged(index(0, reach_col), index(rowCount() - 1, reach_col));
}

// Replaces the whole earlier set, it does not add to it; leaving path out also drops an earlier
// pending PATH.
void variables_model::set_pending(const std::vector<host_edit> &pending,
                                  const std::optional<std::string> &path) {
    pending_ = pending;
    pending_path_ = path;
    rebuild();
}

// Starts from a copy of listed_ and applies the edits in their order, so a later edit of a name
// works on what the earlier ones left.
std::vector<variables_model::row> variables_model::laid_over() const {
    std::vector<row> rows = listed_;
    std::unordered_map<std::string, size_t> at;
    // emplace keeps the first index of a repeated name, so an edit lands on the first of its rows
    // and the others stay as listed.
    for (size_t i = 0; i < rows.size(); ++i) at.emplace(folded_name(rows[i].name), i);
    for (const host_edit &e : pending_) {
        if (!e.is_variable()) continue;
        auto found = at.find(folded_name(e.name));
        if (found == at.end()) {
            // Deleting a name that has no row leaves nothing to strike through, so no row is made
            // for it.
            if (e.kind == host_edit::op::del) continue;
            // The index is taken before the push: with 5 rows the new one is recorded as 5, which
            // is where it lands. A second edit of the same new name then finds this row instead of
            // adding another.
            at.emplace(folded_name(e.name), rows.size());
            rows.push_back({e.name, e.value, e.value, "overlay", row::state::added, true});
            continue;
        }
        row &r = rows[found->second];
        r.edited = true;
        if (e.kind == host_edit::op::del) {
            // The value is left in place, so the row still shows what the delete would remove.
            r.pending = row::state::deleted;
        } else {
            // The listing's expansion belongs to the old value, so the new one is shown with its
            // references unexpanded until a new listing is loaded.
            r.value = r.expanded = e.value;
            // A name added as 1 and then set to 2 is still an addition, now with value 2; one
            // deleted and then set again becomes a change.
            if (r.pending != row::state::added) r.pending = row::state::changed;
        }
    }
    // Laid on last, so the PATH left by the PATH edits wins over a value set in the loop above.
    // The edited flag is not set here, which keeps pending_edit_at() about edits of the row's own
    // name. Without a PATH row the pending path is not shown.
    const auto path = at.find("path");
    if (pending_path_ && path != at.end()) {
        row &r = rows[path->second];
        r.value = r.expanded = *pending_path_;
        if (r.pending != row::state::added) r.pending = row::state::changed;
    }
    return rows;
}

void variables_model::rebuild() {
    std::vector<row> next = laid_over();
    // The same rows with other values: the view keeps its current row, its
    // selection and where it is scrolled to.
    const bool same_rows = next.size() == rows_.size() &&
                           std::equal(next.begin(), next.end(), rows_.begin(),
                                      [](const row &a, const row &b) { return a.name == b.name; });
    // Names are compared in order and exact spelling. A new value for a listed name takes this
    // way; an added name changes the row count and goes through the reset below.
    if (same_rows) {
        rows_ = std::move(next);
        if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, column_count - 1));
        return;
    }
    // rows_ must change between the two reset calls, so that views drop indexes into the old rows
    // before they read the new ones.
    beginResetModel();
    rows_ = std::move(next);
    endResetModel();
}

// A table's cells have no children, so a valid parent gets 0; columnCount() does the same.
int variables_model::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int variables_model::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : column_count;
}

// The pending font is decided first and the session's bold is given to as-listed rows alone, so a
// cell gets one or the other.
QVariant variables_model::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const row &r = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::FontRole && r.pending != row::state::as_listed) {
        // Pending rows in italics, a pending delete struck through.
        QFont font;
        font.setItalic(true);
        font.setStrikeOut(r.pending == row::state::deleted);
        return font;
    }
    if (role == Qt::ToolTipRole) return tool_tip(r, index.column());
    // A cell marked by the running session stands out, in bold, and says
    // the whole of it to a screen reader as its tooltip does.
    if (index.column() == reach_col && r.pending == row::state::as_listed &&
        session_change_of(r) != nullptr) {
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        if (role == Qt::AccessibleDescriptionRole) return session_tip(r);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case name_col:
            return shown(r.name);
        case value_col:
            return shown(r.value);
        case shown_as_col:
            return shown(r.expanded);
        case source_col:
            // The pending mark takes the place of the source here; for changed and deleted rows
            // the tooltip still names the source.
            switch (r.pending) {
                case row::state::changed:
                    return tr("pending: changed");
                case row::state::added:
                    return tr("pending: added");
                case row::state::deleted:
                    return tr("pending: deleted");
                case row::state::as_listed:
                    break;
            }
            return QString::fromStdString(r.source);
        case reach_col:
            // The reach describes the stored value, so a row with a pending change leaves the cell
            // empty.
            return r.pending == row::state::as_listed ? QVariant(reach_text(r)) : QVariant();
    }
    return {};
}

QString variables_model::reach_text(const row &r) const {
    const QString reach = reach_ != nullptr ? reach_->reach_of(r.name) : QString();
    const session_change *change = session_change_of(r);
    if (change == nullptr) return reach;
    // First and short, so that a column too narrow for the loaders still
    // shows it; the tooltip has the whole sentence.
    QString mark;
    switch (*change) {
        case session_change::added:
            mark = tr("running session: not set yet");
            break;
        case session_change::changed:
            mark = tr("running session: old value");
            break;
        case session_change::removed:
            // A stored name the session file leaves out (an empty value):
            // only the manager can unset it.
            mark = tr("running session: still set");
            break;
    }
    // Both texts go into one arg() call, so a "%2" inside the first is not taken for a
    // placeholder.
    return reach.isEmpty() ? mark : QStringLiteral("%1; %2").arg(mark, reach);
}

// Rows added by a pending edit carry the source "overlay" too, so this test alone does not exclude
// them; data() and tool_tip() check that the row is as listed before they come here.
const session_change *variables_model::session_change_of(const row &r) const {
    // A stored row only: the mark is of what the store's push would change.
    return session_ != nullptr && r.source == "overlay" ? session_->change_of(r.name) : nullptr;
}

QString variables_model::session_tip(const row &r) const {
    const session_change *change = session_change_of(r);
    // A change found here also means session_ is set, which the lookup below relies on.
    if (change == nullptr) return {};
    // What the manager runs with now, shown as the value cells show values.
    const std::string *now = session_->running_of(r.name);
    // Begins with its own line break, so it can be appended as it is and adds nothing when no
    // running value is found.
    const QString running =
        now != nullptr ? '\n' + tr("Running value: %1").arg(cut_to_lines(shown(*now))) : QString();
    switch (*change) {
        case session_change::added:
            return tr(
                "The running session does not have it yet: services and programs "
                "started by D-Bus get it after Apply to this session or the next login");
        case session_change::changed:
            return tr("The running session still has the old value: services and programs "
                      "started by D-Bus get this one after Apply to this session or the next "
                      "login") +
                   running;
        case session_change::removed:
            return tr("The running session still has it: Apply to this session unsets it in "
                      "the systemd user manager, for the services it starts from then on; "
                      "programs started through D-Bus keep it until the next login") +
                   running;
    }
    return {};
}

// Cuts at fixed widths, not at words. A text of 1000 characters gives four lines of 80 and then "…
// 320 of 1000 characters shown"; one of exactly 320 gives four lines and no count.
QString variables_model::cut_to_lines(const QString &text) {
    // A value of a few hundred kilobytes would fill the screen: its first
    // lines, and how much more there is.
    constexpr qsizetype k_width = 80, k_lines = 4;
    QStringList lines;
    for (qsizetype at = 0; at < text.size() && lines.size() < k_lines; at += k_width)
        lines << text.mid(at, k_width);
    // Both counts are above one: no plural form is needed.
    if (text.size() > k_width * k_lines)
        lines << tr("… %1 of %2 characters shown").arg(k_width * k_lines).arg(text.size());
    return lines.join('\n');
}

QString variables_model::source_tip(const std::string &source) {
    if (source == "overlay")
        return tr("overlay: stored here; the export script and the session file set it");
    if (source == "environ") return tr("environ: set in this process's environment, not stored");
    if (source == "etc-environment")
        return tr("etc-environment: set in the system's environment file, not stored");
    // A source not named above still gets a tooltip, with its own text in it.
    return tr("%1: where the listing found it, not stored").arg(shown(source));
}

QVariant variables_model::tool_tip(const row &r, int column) const {
    // Stays empty for a row as listed, which the cases below use as their test.
    QString pending;
    switch (r.pending) {
        case row::state::changed:
            pending = tr("pending: changed — the new value is stored when the changes are applied");
            break;
        case row::state::added:
            pending = tr("pending: added — stored when the changes are applied");
            break;
        case row::state::deleted:
            pending = tr("pending: deleted — removed from the store when the changes are applied");
            break;
        case row::state::as_listed:
            break;
    }
    switch (column) {
        case name_col:
            return plain_tip(pending.isEmpty()
                                 ? shown(r.name)
                                 : QStringLiteral("%1\n%2").arg(shown(r.name), pending));
        case value_col:
            return plain_tip(cut_to_lines(shown(r.value)));
        case shown_as_col:
            // Only a PATH's $PATH is expanded by the generated files; any
            // other reference is resolved here for display alone.
            if (r.expanded != r.value && env_name_is_path(r.name.c_str()) == 0)
                return plain_tip(tr("What its references stand for, shown for reading only: "
                                    "shells and the session get the value as it is stored, "
                                    "without expanding them.\n%1")
                                     .arg(cut_to_lines(shown(r.expanded))));
            return plain_tip(tr("As a shell that loads the exports sees it:\n%1")
                                 .arg(cut_to_lines(shown(r.expanded))));
        case source_col:
            // An added row has "overlay" as its source before it is stored, so the sentence saying
            // it is stored here is left out.
            if (r.pending == row::state::added) return pending;
            return pending.isEmpty() ? source_tip(r.source)
                                     : QStringLiteral("%1\n%2").arg(pending, source_tip(r.source));
        case reach_col: {
            if (r.pending != row::state::as_listed)
                return tr(
                    "Which shells and sessions get it is known once the changes are "
                    "applied");
            const QString reach = reach_ != nullptr ? reach_->reach_of(r.name) : QString();
            const QString session = session_tip(r);
            // The session may still mark a name without a reach. Past this branch reach is not
            // empty, so reach_ is known to be set and is used without another test.
            if (reach.isEmpty())
                return session.isEmpty() ? tr("Not stored: no shell or session gets it from here")
                                         : plain_tip(session);
            QString tip =
                tr("Which shells and the desktop session get the stored value: %1").arg(reach);
            if (const QString note = reach_->desktop_note_of(r.name); !note.isEmpty())
                tip += '\n' + note;
            // The running value may hold markup.
            return plain_tip(session.isEmpty() ? tip : tip + '\n' + session);
        }
    }
    return {};
}

// The headers stand in the order of the column enum, which indexes them: a new column needs its
// header at the same position. They are marked for translation here and translated on each call,
// since the array is built once.
QVariant variables_model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char *const k_headers[] = {QT_TR_NOOP("Name"), QT_TR_NOOP("Value"),
                                            QT_TR_NOOP("Shown as"), QT_TR_NOOP("Source"),
                                            QT_TR_NOOP("Reach")};
    return section >= 0 && section < column_count ? tr(k_headers[section]) : QVariant();
}

// An index out of range, such as -1 for no current row, gives an empty string.
std::string variables_model::name_at(int at) const {
    return at >= 0 && at < rowCount() ? rows_[static_cast<size_t>(at)].name : std::string();
}

// Gives the value with pending edits laid over it; for a row pending deletion, the one it still
// shows.
std::string variables_model::value_at(int at) const {
    return at >= 0 && at < rowCount() ? rows_[static_cast<size_t>(at)].value : std::string();
}

bool variables_model::stored_at(int at) const {
    if (at < 0 || at >= rowCount()) return false;
    const row &r = rows_[static_cast<size_t>(at)];
    // A pending row counts whatever its source: an "environ" row with a new value is true here,
    // and so is one pending deletion.
    return r.source == "overlay" || r.pending != row::state::as_listed;
}

bool variables_model::listed_outside_store(const std::string &name) const {
    const auto found = origin_.find(folded_name(name));
    return found != origin_.end() && found->second.outside && !found->second.store;
}

// Goes by the listing's names alone, so a name can be protected without having a row.
bool variables_model::protected_name(const std::string &name) const {
    return std::any_of(protected_.begin(), protected_.end(), [&name](const std::string &p) {
        return env_name_casecmp(p.c_str(), name.c_str()) == 0;
    });
}

bool variables_model::pending_edit_at(int at) const {
    return at >= 0 && at < rowCount() && rows_[static_cast<size_t>(at)].edited;
}

// Answers from the listing as loaded: a name pending deletion still counts, and one merely pending
// addition does not.
bool variables_model::listed_in_store(const std::string &name) const {
    const auto found = origin_.find(folded_name(name));
    return found != origin_.end() && found->second.store;
}
