// Reading members of the library's JSON documents.
#include "json_member.hpp"

namespace {

// Looks up a member of a JSON value and falls back to a default when the value is not an object or
// the member is missing or of another type. The lookup points into the document, so an array found
// there must not be used after its document is gone.
const rapidjson::Value *member(const rapidjson::Value &v, const char *key) {
    if (!v.IsObject()) return nullptr;
    const auto it = v.FindMember(key);
    return it != v.MemberEnd() ? &it->value : nullptr;
}

}  // namespace

std::string json_string(const rapidjson::Value &v, const char *key) {
    const rapidjson::Value *m = member(v, key);
    return m != nullptr && m->IsString() ? std::string(m->GetString(), m->GetStringLength())
                                         : std::string();
}

int json_int(const rapidjson::Value &v, const char *key) {
    const rapidjson::Value *m = member(v, key);
    return m != nullptr && m->IsInt() ? m->GetInt() : 0;
}

const rapidjson::Value &json_array(const rapidjson::Value &v, const char *key) {
    // Static, because the function returns a reference that must outlive the call.
    static const rapidjson::Value empty(rapidjson::kArrayType);
    const rapidjson::Value *m = member(v, key);
    return m != nullptr && m->IsArray() ? *m : empty;
}
