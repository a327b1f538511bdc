// Escaping byte strings for display, shared by the tool and the window.
#include "escape.hpp"

#include <cctype>
#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence at p (at most n bytes), or 0.
size_t utf8_len(const unsigned char *p, size_t n) {
    // The lead byte gives the length. 0x80..0xBF are continuation bytes, 0xC0 and 0xC1 could only
    // start overlong forms, and 0xF5 and up lie past U+10FFFF, so they give 0. ASCII gives 0 too,
    // so the caller must deal with it first, and n must be at least 1.
    size_t len = p[0] < 0xC2 ? 0 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : p[0] < 0xF5 ? 4 : 0;
    if (len == 0 || len > n) return 0;
    for (size_t i = 1; i < len; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    // E0 followed by less than A0 is an overlong form, and ED followed by A0 or more is a UTF-16
    // surrogate.
    if (len == 3 && ((p[0] == 0xE0 && p[1] < 0xA0) || (p[0] == 0xED && p[1] >= 0xA0))) return 0;
    // F0 followed by less than 90 is overlong, and F4 followed by 90 or more is past U+10FFFF.
    if (len == 4 && ((p[0] == 0xF0 && p[1] < 0x90) || (p[0] == 0xF4 && p[1] >= 0x90))) return 0;
    return len;
}

// escaped() and pasteable(): the same escapes, with or without the
// backslash's own.
std::string escape(const std::string &s, bool keep_backslash) {
    std::string out;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data());
    size_t n = s.size();
    char buf[16];
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c == '\\') {
            out += keep_backslash ? "\\" : "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (size_t len = utf8_len(p + i, n - i)) {
            // C1 controls (U+0080..U+009F) are terminal commands too.
            if (len == 2 && c == 0xC2 && p[i + 1] < 0xA0) {
                std::snprintf(buf, sizeof buf, "\\u%04X", p[i + 1]);
                out += buf;
            } else {
                out.append(s, i, len);
            }
            i += len;
            continue;
        } else {
            // One byte is escaped and decoding resumes at the next, so a broken sequence cannot
            // swallow the text after it: E2 82 41 becomes \xE2\x82A.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
        ++i;
    }
    return out;
}

}  // namespace

std::string escaped(const std::string &s) {
    return escape(s, false);
}

std::string pasteable(const std::string &s) {
    return escape(s, true);
}

std::string shell_quoted(const std::string &s) {
    // An empty string is not plain: it becomes '', since an unquoted nothing would vanish as an
    // argument.
    bool plain = !s.empty();
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' ||
              c == '-' || c == '+' || c == ',' || c == ':' || c == '@'))
            plain = false;
    return plain ? s : single_quoted(s);
}

std::string single_quoted(const std::string &s) {
    std::string out = "'";
    // A quote cannot be escaped inside single quotes, so it closes them, adds \' and opens them
    // again: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
