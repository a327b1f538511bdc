// Showing byte strings that may not be UTF-8.
#include "text.hpp"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at p (of n bytes left), or 0.
size_t sequence_length(const unsigned char *p, size_t n) {
    const unsigned char c = p[0];
    size_t len = c < 0x80                   ? 1
                 : (c >= 0xC2 && c <= 0xDF) ? 2
                 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4
                                            : 0;
    if (len == 0 || len > n) return 0;
    for (size_t i = 1; i < len; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    if (len == 3 && ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F))) return 0;
    if (len == 4 && ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F))) return 0;
    return len;
}

}  // namespace

QString shown(const std::string &value) {
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(value.data());
    for (size_t i = 0; i < value.size();) {
        const unsigned char c = p[i];
        const size_t len = sequence_length(p + i, value.size() - i);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (len == 0 || c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.append(value, i, len);
            i += len;
            continue;
        }
        ++i;
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}
