// Showing byte strings that may not be UTF-8, escaped as the tool escapes
// them.
#include "text.hpp"

#include "escape.hpp"

QString shown(const std::string &value) {
    const std::string text = escaped(value);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
