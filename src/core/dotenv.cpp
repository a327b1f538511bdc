// Reading a .env file into a changes document of "set" edits.  Pure text: it
// touches no file and no environment, and keeps each name exactly as written
// (env_apply decides which stored variable a name matches).  One pass over
// the text, one hash probe a line: linear in the text's length.
#include "dotenv.hpp"

#include <cstring>
#include <string_view>

#include "../util/ascii.hpp"
#include "../util/shell_scan.hpp"
#include "internal.hpp"
#include "json.hpp"

namespace {

// Where the reader stands in the text, and the number of that line (from 1).
struct cursor {
    const char *p;
    size_t line;
};

// A line ends at "\n", at "\r\n" (files written on Windows) or at the end of
// the text.  A lone '\r' is an ordinary byte: no value loses it silently.
bool at_line_end(const char *p) noexcept {
    return *p == '\0' || *p == '\n' || (p[0] == '\r' && p[1] == '\n');
}

// Steps over the line end at c.p; nothing at the end of the text.
void step_line_end(cursor &c) noexcept {
    if (*c.p == '\0') return;
    c.p += *c.p == '\r' ? 2 : 1;
    ++c.line;
}

void skip_blanks(cursor &c) noexcept {
    while (is_blank(*c.p)) ++c.p;
}

// Moves to the line end, leaving it for step_line_end.
void skip_to_line_end(cursor &c) noexcept {
    while (!at_line_end(c.p)) ++c.p;
}

int fail_at(size_t line, const char *what) noexcept {
    env_set_error("line %zu: %s", line, what);
    return -1;
}

// The text of b as an owned string ("" when nothing was appended), b left
// empty; null when memory ran out, now or while b grew.
char *take_text(text_buf &b) noexcept {
    if (b.failed()) return nullptr;
    if (b.data == nullptr) return env_strdup("");
    char *text = b.data;
    b.data = nullptr;
    b.len = b.cap = 0;
    return text;
}

// The name of the assignment at c.p, after an optional "export" and its
// blanks; c.p is left after the '='.  0, or -1 with the line's message.  A
// blank before the '=' is refused: "A = 1" means something else to a shell.
int read_name(cursor &c, std::string_view &name) noexcept {
    if (std::strncmp(c.p, "export", 6) == 0 && is_blank(c.p[6])) {
        c.p += 6;
        skip_blanks(c);
    }
    const char *start = c.p;
    while (*c.p != '=' && !is_blank(*c.p) && !at_line_end(c.p)) ++c.p;
    name = std::string_view(start, static_cast<size_t>(c.p - start));
    if (*c.p != '=' || name.empty()) return fail_at(c.line, "expected NAME=VALUE");
    if (shell_name_length(name, 0) != name.size()) return fail_at(c.line, "invalid name");
    ++c.p;
    return 0;
}

// An unquoted value (its leading blanks already skipped): up to the first
// '#' that follows a blank, so "a#b" keeps its '#', without trailing blanks.
void read_plain(cursor &c, text_buf &out) noexcept {
    const char *start = c.p;
    const char *end = c.p;
    for (; !at_line_end(c.p); ++c.p) {
        if (*c.p == '#' && c.p > start && is_blank(c.p[-1])) {
            skip_to_line_end(c);
            break;
        }
        if (!is_blank(*c.p)) end = c.p + 1;
    }
    out.append(start, static_cast<size_t>(end - start));
}

// The byte a backslash escape inside double quotes stands for; 0 when the
// backslash is an ordinary byte (kept with what follows it).
char double_quote_escape(char c) noexcept {
    switch (c) {
        case '\\':
            return '\\';
        case '"':
            return '"';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case '$':
            return '$';
        default:
            return 0;
    }
}

// A quoted value, c.p just after its opening quote: single quotes keep every
// byte, double quotes take the escapes above.  Either may span lines, each
// line end read as "\n".  0, or -1 with the line where the quote opened.
int read_quoted(cursor &c, char quote, text_buf &out) noexcept {
    const size_t first_line = c.line;
    for (;;) {
        if (*c.p == '\0') return fail_at(first_line, "unterminated quote");
        if (*c.p == quote) {
            ++c.p;
            return 0;
        }
        if (at_line_end(c.p)) {
            out.append('\n');
            step_line_end(c);
            continue;
        }
        const char escaped = quote == '"' && *c.p == '\\' ? double_quote_escape(c.p[1]) : 0;
        out.append(escaped != 0 ? escaped : *c.p);
        c.p += escaped != 0 ? 2 : 1;
    }
}

// What may follow a closing quote: blanks, then the line end or a comment
// that a blank sets apart, as after an unquoted value.
int read_after_quote(cursor &c) noexcept {
    const char *quote_end = c.p;
    skip_blanks(c);
    if (*c.p == '#' && c.p > quote_end) skip_to_line_end(c);
    return at_line_end(c.p) ? 0 : fail_at(c.line, "expected NAME=VALUE");
}

// Records name = value: a new record at the end, or a new value for the
// record an earlier line of the name made (a dict's order with the last
// value).  0, or -1 with "out of memory".
int keep_last(std::string_view name, text_buf &value, kv_list &vars, string_index &names) noexcept {
    text_buf name_buf;
    name_buf.append(name.data(), name.size());
    owned_str n(take_text(name_buf));
    owned_str v(take_text(value));
    if (n == nullptr || v == nullptr) return fail_oom();
    const size_t at = names.find_or_add(vars.items, n.get(), vars.count);
    if (at == string_index::npos) return fail_oom();
    if (at < vars.count) {
        std::free(vars.items[at].value);
        vars.items[at].value = v.release();
        return 0;
    }
    return vars.push_owned(n.release(), v.release(), "dotenv") == 0 ? 0 : fail_oom();
}

// One assignment, c.p at its first non-blank byte; c.p is left at the line
// end after it.  0, or -1 with the message.
int read_assignment(cursor &c, kv_list &vars, string_index &names) noexcept {
    std::string_view name;
    if (read_name(c, name) != 0) return -1;
    skip_blanks(c);
    text_buf value;
    const char quote = *c.p;
    if (quote == '\'' || quote == '"') {
        ++c.p;
        if (read_quoted(c, quote, value) != 0 || read_after_quote(c) != 0) return -1;
    } else {
        read_plain(c, value);
    }
    return keep_last(name, value, vars, names);
}

// Every assignment of the text, blank and comment lines skipped.
int read_assignments(const char *text, kv_list &vars, string_index &names) noexcept {
    cursor c{text, 1};
    while (*c.p != '\0') {
        skip_blanks(c);
        if (*c.p == '#') skip_to_line_end(c);
        if (!at_line_end(c.p) && read_assignment(c, vars, names) != 0) return -1;
        step_line_end(c);
    }
    return 0;
}

char *write_changes(const kv_list &vars) noexcept {
    json_writer w(json_writer::style::compact);
    w.begin_array();
    for (size_t i = 0; i < vars.count; ++i) {
        w.begin_object();
        w.key("op");
        w.string("set");
        w.key("name");
        w.string(vars.items[i].name);
        w.key("value");
        w.string(vars.items[i].value);
        w.end_object();
    }
    w.end_array();
    return w.finish(nullptr, "failed to serialize changes JSON");
}

}  // namespace

char *dotenv_changes(const char *text) noexcept {
    kv_list vars;
    string_index names(kv_name_key, false);  // dotenv names differ by case
    if (read_assignments(text == nullptr ? "" : text, vars, names) != 0) return nullptr;
    return write_changes(vars);
}
