// The Variables page's table: the scope's listing with the pending edits
// laid over it.  A model behind a view, so that 10,000 rows scroll and
// filter without a widget each.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pending_edits.hpp"

struct reach_report;
struct session_diff;
enum class session_change;

class variables_model : public QAbstractTableModel {
    Q_OBJECT
public:
    enum column { name_col, value_col, shown_as_col, source_col, reach_col, column_count };

    explicit variables_model(QObject *parent = nullptr);

    // Takes the listing document of env_list; false when it does not parse.
    bool load_listing(const std::string &json);
    // The pending edits laid over the listing; path, when PATH edits are
    // pending, is the PATH they leave.
    void set_pending(const std::vector<host_edit> &pending,
                     const std::optional<std::string> &path = std::nullopt);
    // What the Reach column says of each stored name; the report outlives
    // the model's use of it.
    void set_reach(const reach_report *reach);
    // The names whose value in the running session differs from the stored
    // one (env_session_diff), marked in the Reach column of their stored
    // rows; the diff outlives the model's use of it.  Null marks nothing.
    void set_session(const session_diff *session);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row's name and stored value, byte for byte.
    std::string name_at(int at) const;
    std::string value_at(int at) const;
    bool stored_at(int at) const;
    // Whether the listing as read has name (in any letter case) from the store.
    bool listed_in_store(const std::string &name) const;
    // Whether the listing as read has name only from outside the store (the
    // process's environment, the system's environment file).
    bool listed_outside_store(const std::string &name) const;
    // Whether the library refuses to delete name (the listing's
    // "protected_delete"), whatever it holds.
    bool protected_name(const std::string &name) const;
    // Whether a pending edit of the row's own name lays over it (a PATH row
    // changed by PATH edits alone has none).
    bool pending_edit_at(int at) const;

private:
    struct row {
        std::string name, value, expanded, source;
        enum class state { as_listed, changed, added, deleted } pending = state::as_listed;
        bool edited = false;  // a pending edit of its own name lays over it
    };
    std::vector<row> laid_over() const;  // listed_ with pending_ laid over it
    // What the pointer shows over a cell: what the source and the pending
    // mark mean, the reach explained, a long value cut to a few lines.
    QVariant tool_tip(const row &r, int column) const;
    static QString source_tip(const std::string &source);
    // The Reach column's text of a row as listed: the short mark of a
    // running value that differs first, then its reach.
    QString reach_text(const row &r) const;
    // What the running session holds of r, when it differs; empty else.
    QString session_tip(const row &r) const;
    // How the running session's value of r differs; null for none (or a
    // row not stored here).
    const session_change *session_change_of(const row &r) const;
    static QString cut_to_lines(const QString &text);
    void rebuild();

    std::vector<row> listed_;
    std::vector<std::string> protected_;
    // Where each listed name (folded) comes from: the store, outside it.
    struct origin {
        bool store = false, outside = false;
    };
    std::unordered_map<std::string, origin> origin_;
    std::vector<host_edit> pending_;
    std::optional<std::string> pending_path_;
    std::vector<row> rows_;  // listed_ with pending_ laid over it
    const reach_report *reach_ = nullptr;
    const session_diff *session_ = nullptr;
};
