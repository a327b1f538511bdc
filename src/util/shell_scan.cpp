// The shell-word scanner: assignments, references, quotes and the words of
// a shell line, read as text and never run.
#include "shell_scan.hpp"

#include <cstring>

#include "ascii.hpp"

namespace {

// Reads shell text by position, in three layers. The lowest finds blanks, names and references and
// returns lengths or sub-views, which scan_assignment chains to split NAME=VALUE. Above it,
// shell_tokens cuts a line into operators and words with their quotes removed, noting how each
// word's quoting began; expand_word_start needs that note to decide whether a leading ~ or
// variable is replaced. path_value_entries works on the raw value with its own quote state
// instead, since it expands references and splits at colons while the quotes are still visible.
bool is_operator_char(char c) {
    return c == ';' || c == '&' || c == '|' || c == '<' || c == '>' || c == '(' || c == ')';
}

size_t skip_blanks(std::string_view text, size_t at) {
    while (at < text.size() && is_blank(text[at])) ++at;
    return at;
}

// The characters a backslash escapes inside double quotes.  A NUL byte
// counts too (strchr finds the terminator), so that a line holding one is
// taken as it always was.
bool escapable_in_double_quotes(char c) {
    return std::strchr("\\\"$`", c) != nullptr;
}

// Appends the word that starts at line[i] to word, quotes removed, and
// moves i past it.  False when a quote is left open.
bool scan_word(std::string_view line, size_t &i, shell_token &word) {
    const size_t n = line.size();
    // first holds for the opening piece only: a quoted run or an escaped pair is one piece, and a
    // plain character is one each.
    for (bool first = true; i < n && !is_blank(line[i]) && !is_operator_char(line[i]);
         first = false) {
        const char c = line[i];
        // In "$X"Y the opening piece sets first_quote, so Y clears one_part; in a"b" the quote
        // itself clears it. A plain abc meets neither test.
        if (!first && (word.first_quote != 0 || c == '\'' || c == '"' || c == '\\'))
            word.one_part = false;
        if (c == '\'') {
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return false;
            if (first) word.first_quote = '\'';
            word.text.append(line, i + 1, close - i - 1);
            i = close + 1;
        } else if (c == '"') {
            if (first) word.first_quote = '"';
            for (++i; i < n && line[i] != '"'; ++i) {
                // Before any other character the backslash stays: "\$a" gives $a, while "\n" keeps
                // both characters.
                if (line[i] == '\\' && i + 1 < n && escapable_in_double_quotes(line[i + 1])) ++i;
                word.text += line[i];
            }
            // The quote never closed. word holds partial text by now, which shell_tokens drops.
            if (i >= n) return false;
            ++i;
        } else if (c == '\\' && i + 1 < n) {
            if (first) word.first_quote = '\\';
            word.text += line[i + 1];
            i += 2;
        } else {
            // A backslash that ends the line also lands here and is kept as text.
            word.text += c;
            ++i;
        }
    }
    return true;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) noexcept {
    const size_t start = skip_blanks(text, 0);
    size_t end = text.size();
    while (end > start && is_blank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

std::string_view strip_matching_quotes(std::string_view text) noexcept {
    // The size test keeps a lone quote from matching itself as both front and back.
    if (text.size() > 1 && text.front() == text.back() &&
        (text.front() == '"' || text.front() == '\''))
        return text.substr(1, text.size() - 2);
    return text;
}

size_t shell_name_length(std::string_view text, size_t at) noexcept {
    if (at >= text.size() || !is_name_start(text[at])) return 0;
    size_t end = at + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    return end - at;
}

size_t shell_reference_length(std::string_view text, size_t at, std::string_view name) noexcept {
    if (at >= text.size() || text[at] != '$') return 0;
    const std::string_view rest = text.substr(at + 1);
    // For the name HOME, "${HOME}/bin" gives 4 + 3 = 7 and "$HOME/bin" gives 4 + 1 = 5; "$HOMEX"
    // gives 0, since the X makes it a longer name.
    if (rest.size() > name.size() + 1 && rest[0] == '{' && rest.substr(1, name.size()) == name &&
        rest[name.size() + 1] == '}')
        return name.size() + 3;
    if (rest.substr(0, name.size()) == name &&
        (rest.size() == name.size() || !is_name_char(rest[name.size()])))
        return name.size() + 1;
    return 0;
}

size_t assignment_name_start(std::string_view line, bool export_word) noexcept {
    size_t i = skip_blanks(line, 0);
    // A blank must follow the word, so in "export=1" and "exported=1" it is left in place as part
    // of the name.
    if (export_word && line.compare(i, 6, "export") == 0 && i + 6 < line.size() &&
        is_blank(line[i + 6]))
        i = skip_blanks(line, i + 6);
    return i;
}

bool scan_assignment(std::string_view line, bool export_word, shell_assignment &out) noexcept {
    const size_t start = assignment_name_start(line, export_word);
    const size_t len = shell_name_length(line, start);
    // A blank before the '=' fails here, and so does a name that ends the line.
    if (len == 0 || start + len >= line.size() || line[start + len] != '=') return false;
    out.name = line.substr(start, len);
    out.value = line.substr(start + len + 1);
    return true;
}

std::vector<shell_token> shell_tokens(std::string_view line) {
    std::vector<shell_token> out;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a token would start, so a#b stays one word.
        if (line[i] == '#') break;
        if (is_operator_char(line[i])) {
            // Only a doubled character makes a two-character operator: "&&" is one token, "|&" is
            // two.
            const size_t len = i + 1 < n && line[i + 1] == line[i] ? 2 : 1;
            out.push_back({std::string(line.substr(i, len)), false, 0});
            i += len;
            continue;
        }
        shell_token word{"", true, 0};
        if (!scan_word(line, i, word)) break;
        out.push_back(std::move(word));
    }
    return out;
}

std::string expand_word_start(const shell_token &word, std::string_view home,
                              const std::string_view *data_home) {
    const std::string &t = word.text;
    // Only a bare ~ or one before '/' counts, so ~name comes back as it stands. With home /home/u,
    // ~/bin becomes /home/u/bin.
    if (word.first_quote == 0 && (t == "~" || t.compare(0, 2, "~/") == 0))
        return home.empty() ? "" : std::string(home) + t.substr(1);
    // Words that open with a double quote go on, because $ still expands inside double quotes.
    if (word.first_quote == '\'' || word.first_quote == '\\') return t;
    struct reference {
        const char *name;
        std::string_view value;
    } refs[] = {{"HOME", home}, {"XDG_DATA_HOME", data_home != nullptr ? *data_home : ""}};
    // Without data_home the second row is never tried, so $XDG_DATA_HOME/x comes back unexpanded
    // instead of empty.
    for (size_t k = 0; k < (data_home != nullptr ? 2 : 1); ++k) {
        const size_t used = shell_reference_length(t, 0, refs[k].name);
        if (used != 0)
            return refs[k].value.empty() ? "" : std::string(refs[k].value) + t.substr(used);
    }
    return t;
}

// With home /home/u, the value "$HOME/bin:$PATH" appends /home/u/bin alone and returns true.
// Scanning stops at the first unquoted blank or operator.
bool path_value_entries(std::string_view value, std::string_view home,
                        std::vector<std::string> &out) {
    bool refers = false;
    std::string entry;
    bool inherited = false;  // the entry so far is only a $PATH reference
    // Each added piece clears inherited, so $PATH/x counts as an entry of its own.
    auto add = [&](std::string_view text) {
        entry.append(text);
        inherited = false;
    };
    auto end_entry = [&] {
        if (!entry.empty() && !inherited) out.push_back(entry);
        entry.clear();
        inherited = false;
    };
    char quote = 0;
    for (size_t i = 0; i < value.size();) {
        const char c = value[i];
        size_t used = 1;
        if (c == ':') {
            end_entry();  // PATH splits at every colon, quoted or not
        } else if (quote == '\'') {
            // This comes before the backslash and $ branches because both are plain text inside
            // single quotes.
            if (c == '\'')
                quote = 0;
            else
                add(value.substr(i, 1));
        } else if (c == '\'' && quote == 0) {
            quote = '\'';
        } else if (c == '"') {
            quote = quote == '"' ? 0 : '"';
        } else if (c == '\\' && i + 1 < value.size() &&
                   (quote == 0 || escapable_in_double_quotes(value[i + 1]))) {
            // Taking the next character here and stepping over both keeps an escaped $ from
            // starting a reference.
            add(value.substr(i + 1, 1));
            used = 2;
        } else if (quote == 0 && (is_blank(c) || is_operator_char(c))) {
            break;  // the end of the word
        } else if ((used = shell_reference_length(value, i, "HOME")) != 0) {
            add(home);
        } else if ((used = shell_reference_length(value, i, "PATH")) != 0) {
            refers = true;
            // Read before add fills entry and clears inherited; the mark is set afterwards, and
            // only if $PATH opened the entry, so /a$PATH is kept.
            const bool alone = entry.empty();
            add(value.substr(i, used));
            inherited = alone;
        } else {
            // The failed reference tests left used at 0, and without this reset i would never
            // advance.
            used = 1;
            add(value.substr(i, 1));
        }
        i += used;
    }
    // The last entry has no colon after it to end it.
    end_entry();
    return refers;
}
