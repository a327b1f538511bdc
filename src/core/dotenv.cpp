// Reading a .env file into a changes document of "set" edits.  Pure text: it
// touches no file and no environment, and keeps each name exactly as written
// (env_apply decides which stored variable a name matches).  One pass over
// the text, one hash probe a line: linear in the text's length.
#include "dotenv.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "../util/ascii.hpp"
#include "../util/name_index.hpp"
#include "../util/owning.hpp"
#include "internal.hpp"
#include "json.hpp"

namespace {

// The first line the session file is generated with (session_file.cpp): a
// text that opens with it is read as systemd's environment.d reads it.
constexpr std::string_view k_session_first_line =
    "# tarnwick-envvar-editor - session environment (environment.d format)\n";

// Editors on Windows open a UTF-8 file with this mark; it is no part of the
// first name.
constexpr std::string_view k_utf8_bom = "\xEF\xBB\xBF";

// How much of a line a message quotes before it shortens it with "...".
constexpr size_t k_quoted_max = 40;

// Where the reader stands in the text, the number of that line (from 1) and
// where the line starts, for the messages that quote it.
struct cursor {
    const char *p;
    size_t line;
    const char *line_start;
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
    c.line_start = c.p;
}

void skip_blanks(cursor &c) noexcept {
    while (is_blank(*c.p)) ++c.p;
}

// Moves to the line end, leaving it for step_line_end.
void skip_to_line_end(cursor &c) noexcept {
    while (!at_line_end(c.p)) ++c.p;
}

// The length of the text from p to its line end.
size_t line_length(const char *p) noexcept {
    const char *end = p;
    while (!at_line_end(end)) ++end;
    return static_cast<size_t>(end - p);
}

// The first n bytes of p as a message quotes them: at most k_quoted_max
// bytes, cut before a UTF-8 sequence rather than inside it, "..." when cut.
void quote_shortened(const char *p, size_t n, char (&out)[k_quoted_max + 4]) noexcept {
    size_t keep = n;
    if (n > k_quoted_max) {
        keep = k_quoted_max;
        while (keep > 0 && (static_cast<unsigned char>(p[keep]) & 0xC0) == 0x80) --keep;
    }
    std::memcpy(out, p, keep);
    std::memcpy(out + keep, keep < n ? "..." : "", keep < n ? 4 : 1);
}

// "line N: WHAT: 'LINE'", the line from line_start quoted and shortened.
int fail_at(size_t line, const char *line_start, const char *what) noexcept {
    char quoted[k_quoted_max + 4];
    quote_shortened(line_start, line_length(line_start), quoted);
    env_set_error("line %zu: %s: '%s'", line, what, quoted);
    return -1;
}

// The message of a line that holds a name and nothing else.
int fail_name_alone(size_t line, std::string_view name) noexcept {
    char quoted[k_quoted_max + 4];
    quote_shortened(name.data(), name.size(), quoted);
    env_set_error("line %zu: '%s' has no '=' (a name alone is not a value)", line, quoted);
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

// The variables read so far, in the order first met, with the line each
// was last assigned on; names are found as the store compares them.
struct assignments {
    kv_list vars;
    size_t *lines = nullptr;  // lines[i]: where vars.items[i] was last set
    size_t lines_cap = 0;
    string_index names{kv_name_key, true};

    assignments() = default;
    assignments(const assignments &) = delete;
    assignments &operator=(const assignments &) = delete;
    ~assignments() { std::free(lines); }
};

// Checks name with the library's own rule (env_validate_name): any name set
// would store can be imported.  0, or -1 with its message and the line.
int check_name(const cursor &c, std::string_view name, text_buf &copy) noexcept {
    copy.append(name.data(), name.size());
    copy.append('\0');
    if (copy.failed()) return fail_oom();
    if (env_validate_name(copy.data) == 0) return 0;
    char why[128];
    std::snprintf(why, sizeof why, "%s", env_last_error());
    return fail_at(c.line, c.line_start, why);
}

// Records name = value from line: a new record at the end, or a new value
// for the record an earlier line of the same spelling made (a dict's order
// with the last value).  Two spellings of one name are refused: the store
// would keep one of them, and which one would be a silent choice.  0, or -1
// with the message.
int keep_last(std::string_view name, size_t line, text_buf &value, assignments &a) noexcept {
    text_buf name_buf;
    name_buf.append(name.data(), name.size());
    owned_str n(take_text(name_buf));
    owned_str v(take_text(value));
    if (n == nullptr || v == nullptr) return fail_oom();
    kv_list &vars = a.vars;
    const size_t at = a.names.find_or_add(vars.items, n.get(), vars.count);
    if (at == string_index::npos) return fail_oom();
    if (at < vars.count) {
        if (std::strcmp(vars.items[at].name, n.get()) != 0) {
            env_set_error(
                "line %zu: %s and %s (line %zu) are one variable here: names compare without "
                "regard to letter case",
                line, n.get(), vars.items[at].name, a.lines[at]);
            return -1;
        }
        std::free(vars.items[at].value);
        vars.items[at].value = v.release();
        a.lines[at] = line;
        return 0;
    }
    if (vars.count == a.lines_cap && !grow_array(&a.lines, &a.lines_cap)) return fail_oom();
    if (vars.push_owned(n.release(), v.release(), "dotenv") != 0) return fail_oom();
    a.lines[vars.count - 1] = line;
    return 0;
}

// ---- The .env dialect ----

// The name of the assignment at c.p, after an optional "export" and its
// blanks, then blanks before the '='; c.p is left after the '='.  0, or -1
// with the line's message.
int read_name(cursor &c, std::string_view &name) noexcept {
    const bool exported = std::strncmp(c.p, "export", 6) == 0 && is_blank(c.p[6]);
    if (exported) {
        c.p += 6;
        skip_blanks(c);
    }
    const char *start = c.p;
    while (*c.p != '=' && !is_blank(*c.p) && !at_line_end(c.p)) ++c.p;
    name = std::string_view(start, static_cast<size_t>(c.p - start));
    skip_blanks(c);
    if (*c.p != '=' && at_line_end(c.p) && !name.empty() && !exported)
        return fail_name_alone(c.line, name);
    // A quoted name is no name a program reads with its quotes.
    if (*c.p != '=' || name.empty() || name[0] == '\'' || name[0] == '"')
        return fail_at(c.line, c.line_start, "expected NAME=VALUE");
    text_buf copy;
    if (check_name(c, name, copy) != 0) return -1;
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
// line end read as "\n".  0, or -1 quoting the line where the quote opened.
int read_quoted(cursor &c, char quote, text_buf &out) noexcept {
    const size_t first_line = c.line;
    const char *first_line_start = c.line_start;
    for (;;) {
        if (*c.p == '\0') return fail_at(first_line, first_line_start, "unterminated quote");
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

// What may follow a closing quote: blanks, then the line end or a comment.
int read_after_quote(cursor &c) noexcept {
    skip_blanks(c);
    if (*c.p == '#') skip_to_line_end(c);
    return at_line_end(c.p) ? 0 : fail_at(c.line, c.line_start, "text after the closing quote");
}

// One assignment, c.p at its first non-blank byte; c.p is left at the line
// end after it.  0, or -1 with the message.
int read_assignment(cursor &c, assignments &a) noexcept {
    const size_t line = c.line;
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
    return keep_last(name, line, value, a);
}

// Every assignment of the text, blank and comment lines skipped.
int read_dotenv(cursor c, assignments &a) noexcept {
    while (*c.p != '\0') {
        skip_blanks(c);
        if (*c.p == '#') skip_to_line_end(c);
        if (!at_line_end(c.p) && read_assignment(c, a) != 0) return -1;
        step_line_end(c);
    }
    return 0;
}

// ---- The session file, as systemd's environment.d reads it ----

bool is_env_d_newline(char c) noexcept {
    return c == '\n' || c == '\r';
}

bool is_env_d_space(char c) noexcept {
    return c == ' ' || c == '\t' || is_env_d_newline(c);
}

// The value as it was stored before the session file wrote it: "$$" is
// one '$', and in PATH the forms the session file gives an inherited $PATH
// entry (so that an empty PATH adds no empty entry) are that entry again.
// Every other '$' stays as written, since nothing is expanded.
void collapse_dollars(const text_buf &raw, bool path, text_buf &out) noexcept {
    struct form {
        std::string_view written, stored;
    };
    static const form k_forms[] = {
        {"${PATH:+:$PATH}", ":$PATH"}, {"${PATH:+$PATH:}", "$PATH:"}, {"${PATH:+$PATH}", "$PATH"}};
    const std::string_view text(raw.data != nullptr ? raw.data : "", raw.len);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '$') {
            out.append('$');
            ++i;
            continue;
        }
        const form *found = nullptr;
        for (const form &f : k_forms)
            if (path && text.compare(i, f.written.size(), f.written) == 0) found = &f;
        if (found == nullptr) {
            out.append(text[i]);
            continue;
        }
        out.append(found->stored.data(), found->stored.size());
        i += found->written.size() - 1;
    }
}

// systemd's environment-file reader, state for state: comments ('#' or ';')
// only where a name could start, a name up to '=' with its trailing blanks
// dropped, values in single quotes (literal), double quotes (\ takes " \ `
// $ and a line end, else stays) or bare (\ takes any byte, a line end
// included; trailing blanks dropped), pieces run together until a line
// end.  A CR is a line end, as systemd takes it.  Where systemd would pass
// over a line silently (a name with no '=', a quote still open at the end)
// this refuses: a file of ours never holds one.
int read_session(cursor c, assignments &a) noexcept {
    enum class st {
        pre_key,
        key,
        pre_value,
        value,
        value_escape,
        squote,
        dquote,
        dquote_escape,
        comment,
        comment_escape
    };
    st s = st::pre_key;
    const char *key = nullptr, *key_end = nullptr;
    size_t key_line = 0, value_keep = 0;
    const char *key_line_start = nullptr;
    text_buf value;
    // The name and value read, as a record.
    auto push = [&]() noexcept -> int {
        const std::string_view name(key, static_cast<size_t>(key_end - key));
        const cursor at{key, key_line, key_line_start};
        text_buf copy, collapsed;
        if (check_name(at, name, copy) != 0) return -1;
        if (value.failed()) return fail_oom();
        collapse_dollars(value, env_name_is_path(copy.data), collapsed);
        value.len = 0;
        return keep_last(name, key_line, collapsed, a);
    };
    for (; *c.p != '\0'; ++c.p) {
        const char ch = *c.p;
        switch (s) {
            case st::pre_key:
                if (ch == '#' || ch == ';') {
                    s = st::comment;
                } else if (!is_env_d_space(ch)) {
                    s = st::key;
                    key = c.p;
                    key_end = c.p + 1;
                    key_line = c.line;
                    key_line_start = c.line_start;
                }
                break;
            case st::key:
                if (is_env_d_newline(ch)) {
                    return fail_name_alone(key_line, std::string_view(key, c.p - key));
                } else if (ch == '=') {
                    s = st::pre_value;
                    value_keep = 0;
                    value.len = 0;
                } else if (!is_env_d_space(ch)) {
                    key_end = c.p + 1;
                }
                break;
            case st::pre_value:
                if (is_env_d_newline(ch)) {
                    if (push() != 0) return -1;
                    s = st::pre_key;
                } else if (ch == '\'') {
                    s = st::squote;
                } else if (ch == '"') {
                    s = st::dquote;
                } else if (ch == '\\') {
                    s = st::value_escape;
                } else if (!is_env_d_space(ch)) {
                    s = st::value;
                    value.append(ch);
                    value_keep = value.len;
                }
                break;
            case st::value:
                if (is_env_d_newline(ch)) {
                    value.len = value_keep;
                    if (push() != 0) return -1;
                    s = st::pre_key;
                } else if (ch == '\\') {
                    s = st::value_escape;
                } else {
                    value.append(ch);
                    if (!is_env_d_space(ch)) value_keep = value.len;
                }
                break;
            case st::value_escape:
                s = st::value;
                if (!is_env_d_newline(ch)) value.append(ch);
                value_keep = value.len;
                break;
            case st::squote:
                if (ch == '\'')
                    s = st::pre_value;
                else
                    value.append(ch);
                break;
            case st::dquote:
                if (ch == '"')
                    s = st::pre_value;
                else if (ch == '\\')
                    s = st::dquote_escape;
                else
                    value.append(ch);
                break;
            case st::dquote_escape:
                s = st::dquote;
                if (ch == '"' || ch == '\\' || ch == '`' || ch == '$') {
                    value.append(ch);
                } else if (ch != '\n') {
                    value.append('\\');
                    value.append(ch);
                }
                break;
            case st::comment:
                if (ch == '\\')
                    s = st::comment_escape;
                else if (is_env_d_newline(ch))
                    s = st::pre_key;
                break;
            case st::comment_escape:
                s = st::comment;
                break;
        }
        if (ch == '\n' || (ch == '\r' && c.p[1] != '\n')) {
            ++c.line;
            c.line_start = c.p + 1;
        }
    }
    switch (s) {
        case st::key:
            return fail_name_alone(key_line, std::string_view(key, c.p - key));
        case st::value:
        case st::value_escape:
            value.len = value_keep;
            return push();
        case st::pre_value:
            return push();
        case st::squote:
        case st::dquote:
        case st::dquote_escape:
            return fail_at(key_line, key_line_start, "unterminated quote");
        default:
            return 0;
    }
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
    std::string_view all(text == nullptr ? "" : text);
    if (all.substr(0, k_utf8_bom.size()) == k_utf8_bom) all.remove_prefix(k_utf8_bom.size());
    const cursor start{all.data(), 1, all.data()};
    assignments a;
    const bool session = all.substr(0, k_session_first_line.size()) == k_session_first_line;
    if ((session ? read_session(start, a) : read_dotenv(start, a)) != 0) return nullptr;
    return write_changes(a.vars);
}
