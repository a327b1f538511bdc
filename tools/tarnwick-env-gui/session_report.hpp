// What the window reads of the running session: the result of
// env_session_apply as the message bar's words, and env_session_diff as the
// names whose running value differs from what the next push would set.
// No library call here: scope_state makes them.
#pragma once

#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

struct session_push_outcome {
    // One or two sentences: applied, to the running session or to the
    // session bus only when it has no manager (with what was left out, and
    // why, when anything was), no manager and no bus (the next login), or the
    // library's message of what failed; empty when the document does not
    // parse.
    QString text;
    bool manager_absent = false;  // no bus, or no systemd user manager on it
    bool manager_failed = false;  // the manager could not be told (or did not answer)
    // It failed because no answer came (a timeout), not because it refused.
    bool manager_unanswered = false;
    bool bus_reached = false;  // the manager or the session bus took the push
};

// Whether a failure's message says that the bus or the manager never
// answered, as the library words a timeout ("the session bus does not
// answer", "Connection timed out"), rather than that it refused.
bool says_no_answer(const std::string &message);

// Takes the document of env_session_apply.
session_push_outcome read_session_push(const std::string &document);

// How the running manager's value of a name differs from the one a push
// would set.
enum class session_change { added, changed, removed };

struct session_diff {
    enum class manager { present, absent, failed };
    manager systemd = manager::absent;
    // By folded name; empty unless the manager is present.
    std::unordered_map<std::string, session_change> changes;
    // The removed names as the document spells them, in its order: a name
    // no longer stored has no row to mark.
    std::vector<std::string> removed;
    // By folded name, the value the manager runs with for a name changed
    // or removed (the document's "old").
    std::unordered_map<std::string, std::string> running;
    // Why the manager could not be read, when the document says.
    std::string message;

    // Takes the document of env_session_diff; false (nothing marked) when it
    // does not parse.
    bool parse(const std::string &document);
    // The change of name (in any letter case), null when there is none.
    const session_change *change_of(const std::string &name) const;
    // The running value of name (in any letter case), null when it has none.
    const std::string *running_of(const std::string &name) const;
};
