// The undo stack of pending edits, hung on the scope_state's one road of
// every edit (edit_kept), so that no edit path is missed.
#include "edit_history.hpp"

#include <QUndoCommand>
#include <algorithm>
#include <functional>
#include <utility>

#include "scope_state.hpp"
#include "text.hpp"

namespace {

bool same_edit(const host_edit &a, const host_edit &b) {
    return a.kind == b.kind && a.name == b.name && a.value == b.value && a.entry == b.entry &&
           a.index == b.index && a.all == b.all;
}

bool same_edits(const std::vector<host_edit> &a, const std::vector<host_edit> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same_edit(a[i], b[i])) return false;
    return true;
}

// One step of the pending list: from before to after.  The step is already
// made when it is pushed, so its first redo does nothing.
class pending_step : public QUndoCommand {
public:
    using put_back_fn = std::function<void(const std::vector<host_edit> &)>;
    pending_step(const QString &text, std::vector<host_edit> before, std::vector<host_edit> after,
                 put_back_fn put_back)
        : QUndoCommand(text),
          before_(std::move(before)),
          after_(std::move(after)),
          put_back_(std::move(put_back)) {}

    void undo() override { put_back_(before_); }
    void redo() override {
        if (made_)
            put_back_(after_);
        else
            made_ = true;
    }

private:
    std::vector<host_edit> before_, after_;
    put_back_fn put_back_;
    bool made_ = false;
};

}  // namespace

QString edit_text(const std::vector<std::string> &replaced, const std::vector<host_edit> &added) {
    using op = host_edit::op;
    const auto count = [&added](op kind) {
        return std::count_if(added.begin(), added.end(),
                             [kind](const host_edit &e) { return e.kind == kind; });
    };
    // A rename replaces two names: the old one and the new one.
    if (replaced.size() == 2 && !added.empty() && added.back().kind == op::set)
        return edit_history::tr("Rename %1 to %2")
            .arg(shown(replaced[0]), shown(added.back().name));
    // Edits of a name dropped, and none added: a pending edit taken back
    // (or a name only pending deleted, which is the same).
    if (added.empty())
        return replaced.size() == 1 ? edit_history::tr("Revert %1").arg(shown(replaced[0]))
                                    : edit_history::tr("Revert %n variables", nullptr,
                                                       static_cast<int>(replaced.size()));
    if (added.size() > 1) {
        if (count(op::del) == static_cast<long>(added.size()))
            return edit_history::tr("Delete %n variables", nullptr, static_cast<int>(added.size()));
        // An entry edited is its removal and its addition at its place.
        if (added.size() == 2 && count(op::path_del) == 1 && count(op::path_add) == 1)
            return edit_history::tr("Change %1 in PATH").arg(shown(added[0].entry));
        if (count(op::set) + count(op::del) == 0) return edit_history::tr("Edit PATH");
    }
    const host_edit &e = added.front();
    switch (e.kind) {
        case op::set:
            return edit_history::tr("Set %1").arg(shown(e.name));
        case op::del:
            return edit_history::tr("Delete %1").arg(shown(e.name));
        case op::path_add:
            return edit_history::tr("Add %1 to PATH").arg(shown(e.entry));
        case op::path_del:
            return edit_history::tr("Remove %1 from PATH").arg(shown(e.entry));
        case op::path_move:
            return edit_history::tr("Move %1 in PATH").arg(shown(e.entry));
        case op::path_clean:
            break;
    }
    return edit_history::tr("Clean PATH");
}

edit_history::edit_history(scope_state &state, QObject *parent)
    : QObject(parent), state_(state), expected_(state.pending().list()) {
    connect(&state_, &scope_state::edit_kept, this,
            [this](const std::vector<host_edit> &before, const std::vector<std::string> &replaced,
                   const std::vector<host_edit> &added) {
                const std::vector<host_edit> &after = state_.pending().list();
                // An edit that changed nothing does not wait, and is no step.
                if (same_edits(before, after)) return;
                if (!same_edits(before, expected_)) stack_.clear();
                expected_ = after;
                stack_.push(new pending_step(edit_text(replaced, added), before, after,
                                             [this](const auto &edits) { put_back(edits); }));
            });
    connect(&state_, &scope_state::pending_changed, this, &edit_history::follow_state);
}

void edit_history::put_back(const std::vector<host_edit> &edits) {
    expected_ = edits;
    restoring_ = true;
    state_.restore_pending(edits);
    restoring_ = false;
}

void edit_history::follow_state() {
    if (restoring_ || same_edits(state_.pending().list(), expected_)) return;
    // Applied, switched to another scope, or dropped some other way: the
    // steps no longer lead from the list there is.
    expected_ = state_.pending().list();
    stack_.clear();
}

void edit_history::discard() {
    std::vector<host_edit> before = state_.pending().list();
    if (before.empty()) return;
    expected_.clear();
    state_.discard();
    stack_.push(new pending_step(tr("Discard"), std::move(before), {},
                                 [this](const auto &edits) { put_back(edits); }));
}
