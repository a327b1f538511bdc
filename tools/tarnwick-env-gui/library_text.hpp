// The library's texts as the window reads them: released, parsed, shown.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "json_member.hpp"
#include "take.hpp"

// The "changes" of a preview or a backup diff, one line each: "+ NAME=NEW",
// "~ NAME=NEW (was OLD)", "- NAME (was OLD)"; "No changes." for none.
QString change_lines(const std::string &document);
// PATH entries put together with ':' between them.
std::string join_path(const std::vector<std::string> &entries);
// The entries of a PATH value split at sep, references and empty entries
// as they stand.
std::vector<std::string> split_entries(const std::string &value, char sep);
// N of a refusal of env_apply ("change N: REASON"), with REASON; 0 and the
// whole message for any other message.
size_t refused_change(const QString &message, QString &reason);
// name with ASCII letters in lower case: the key names compare by, as the
// library compares them.
std::string folded_name(const std::string &name);
// The library's last message, as text.
QString last_error();
