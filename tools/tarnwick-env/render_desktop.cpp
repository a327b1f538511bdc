// The "Desktop:" section of reach: the desktop the library told apart, which
// of the files that carry the exports its session reads at login (for the
// system scope /etc/profile and Xsession.d, which reads ~/.xsessionrc), and
// the library's advice, as the report words it.
#include "render_desktop.hpp"

#include "escape.hpp"
#include "json_member.hpp"

namespace {

// A found member, or "unknown".
std::string found(const rapidjson::Value &desktop, const char *key) {
    const std::string text = json_string(desktop, key);
    return text.empty() ? "unknown" : escaped(text);
}

// 1, 0 or -1 as yes, no or unknown; a member a library does not write is
// unknown.
const char *answer(const rapidjson::Value &reads, const char *key) {
    if (!reads.IsObject()) return "unknown";
    const auto it = reads.FindMember(key);
    if (it == reads.MemberEnd() || !it->value.IsInt() || it->value.GetInt() < 0) return "unknown";
    return it->value.GetInt() != 0 ? "yes" : "no";
}

}  // namespace

std::string render_desktop(const rapidjson::Value &report) {
    if (!report.IsObject()) return "";
    const auto it = report.FindMember("desktop");
    if (it == report.MemberEnd() || !it->value.IsObject()) return "";
    const rapidjson::Value &desktop = it->value;
    const auto reads_at = desktop.FindMember("reads");
    const rapidjson::Value &reads = reads_at != desktop.MemberEnd() ? reads_at->value : desktop;
    const bool system = json_string(report, "scope") == "system";
    std::string out = "Desktop: " + found(desktop, "display_manager") + ", " +
                      found(desktop, "session_type") + ", " + found(desktop, "current_desktop") +
                      "\n";
    out += std::string("  reads at login: the session file ") + answer(reads, "session_file") +
           (system ? ", /etc/profile " : ", ~/.profile ") + answer(reads, "profile") +
           (system ? ", /etc/X11/Xsession.d " : ", ~/.xsessionrc ") + answer(reads, "xsessionrc") +
           "\n";
    const std::string advice = json_string(desktop, "advice");
    out += "  " +
           (advice.empty() ? std::string("Its programs get the exports at the next login.")
                           : pasteable(advice)) +
           "\n";
    return out;
}
