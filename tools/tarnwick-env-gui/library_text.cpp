// The library's texts as the window reads them.
#include "library_text.hpp"

#include <rapidjson/document.h>

#include <QObject>
#include <QStringList>

#include "tarnwick_env.h"
#include "text.hpp"

QString change_lines(const std::string &document) {
    rapidjson::Document d;
    d.Parse(document.c_str(), document.size());
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("changes")) return {};
    auto str = [](const rapidjson::Value &v) {
        return v.IsString() ? shown(std::string(v.GetString(), v.GetStringLength())) : QString();
    };
    QStringList lines;
    for (const auto &c : d["changes"].GetArray()) {
        const std::string change = c["change"].GetString();
        const QString name = str(c["name"]);
        if (change == "added")
            lines << "+ " + name + "=" + str(c["new"]);
        else if (change == "changed")
            lines << "~ " + name + "=" + str(c["new"]) + " (was " + str(c["old"]) + ")";
        else
            lines << "- " + name + " (was " + str(c["old"]) + ")";
    }
    return lines.isEmpty() ? QObject::tr("No changes.") : lines.join('\n');
}

std::vector<std::string> split_path(const std::string &value) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t colon; (colon = value.find(':', start)) != std::string::npos; start = colon + 1)
        out.push_back(value.substr(start, colon - start));
    out.push_back(value.substr(start));
    return out;
}

QString last_error() {
    return QString::fromUtf8(env_last_error());
}

std::string folded_name(const std::string &name) {
    std::string key = name;
    for (char &c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}
