// The library's texts as the window reads them.
#include "library_text.hpp"

#include <rapidjson/document.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "tarnwick_env.h"
#include "text.hpp"

// Turns what the library hands over into what the window shows or compares: a diff document into
// lines, a PATH value into entries and back, a refusal into its change number and reason. No
// results are kept between calls. A document that does not parse, or is not an object, gives an
// empty string, while one without changes gives a sentence saying so, so a caller can tell them
// apart.
QString change_lines(const std::string &document) {
    rapidjson::Document d;
    d.Parse(document.c_str(), document.size());
    if (d.HasParseError() || !d.IsObject()) return {};
    QStringList lines;
    for (const auto &c : json_array(d, "changes").GetArray()) {
        const std::string change = json_string(c, "change");
        const QString name = shown(json_string(c, "name"));
        const QString was = shown(json_string(c, "old")), now = shown(json_string(c, "new"));
        // Whatever is neither "added" nor "changed" is shown as a removal, with its old value
        // only.
        if (change == "added")
            lines << QCoreApplication::translate("library_text", "+ %1=%2").arg(name, now);
        else if (change == "changed")
            lines << QCoreApplication::translate("library_text", "~ %1=%2 (was %3)")
                         .arg(name, now, was);
        else
            lines << QCoreApplication::translate("library_text", "- %1 (was %2)").arg(name, was);
    }
    return lines.isEmpty() ? QCoreApplication::translate("library_text", "No changes.")
                           : lines.join('\n');
}

QString last_error() {
    return QString::fromUtf8(env_last_error());
}

std::string folded_name(const std::string &name) {
    std::string key = name;
    // Works on bytes and leaves those of non-ASCII UTF-8 letters alone, whatever the locale.
    for (char &c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::vector<std::string> split_entries(const std::string &value, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = value.find(sep, from)) != std::string::npos; from = at + 1)
        out.push_back(value.substr(from, at - from));
    // The rest after the last separator is an entry too, even when empty: "a::b:" gives "a", "",
    // "b", "", and an empty value gives one empty entry.
    out.push_back(value.substr(from));
    return out;
}

std::string join_path(const std::vector<std::string> &entries) {
    std::string joined;
    for (size_t i = 0; i < entries.size(); ++i) joined += (i ? ":" : "") + entries[i];
    return joined;
}

size_t refused_change(const QString &message, QString &reason) {
    // The dot matches newlines as well, so a reason of several lines is captured whole.
    static const QRegularExpression k_refusal("^change ([0-9]+): (.*)$",
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = k_refusal.match(message);
    reason = m.hasMatch() ? m.captured(2) : message;
    return m.hasMatch() ? m.captured(1).toULongLong() : 0;
}
