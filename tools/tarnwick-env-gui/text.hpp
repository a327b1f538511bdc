// Byte strings as the window shows them: text that is not UTF-8, line
// feeds, tabs and control bytes escaped, so every value can be told apart.
#pragma once

#include <QString>
#include <string>

// value shown on one line: \n, \t, \r and other control bytes, DEL and bytes
// that are not UTF-8 as escapes (\xFF), a backslash as \\.
QString shown(const std::string &value);
