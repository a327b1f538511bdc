// Expansion of $NAME, ${NAME} and %NAME% references for display: one pass,
// never recursive, names looked up in the scope's merged view.
#include "expand.hpp"

#include <cctype>
#include <cstring>

#include "internal.hpp"

namespace {

constexpr size_t k_max_ref_name = 255;

bool is_letter(unsigned char c) noexcept {
    return std::isalpha(c) != 0;
}
bool is_digit(unsigned char c) noexcept {
    return std::isalnum(c) != 0 && std::isalpha(c) == 0;
}

// A reference found at p: the name's bytes and where the walk goes on.
struct reference {
    const char *name;
    size_t len;
    const char *next;
};

// Recognises a reference starting at p; false when p's byte is plain.
bool find_reference(const char *p, reference &ref) noexcept {
    if (p[0] == '$' && p[1] == '{') {
        const char *close = std::strchr(p + 2, '}');
        if (close == nullptr || static_cast<size_t>(close - (p + 2)) > k_max_ref_name) return false;
        ref = {p + 2, static_cast<size_t>(close - (p + 2)), close + 1};
        return true;
    }
    if (p[0] == '$' && (is_letter(static_cast<unsigned char>(p[1])) || p[1] == '_')) {
        const char *end = p + 2;
        while (is_letter(static_cast<unsigned char>(*end)) ||
               is_digit(static_cast<unsigned char>(*end)) || *end == '_')
            ++end;
        if (static_cast<size_t>(end - (p + 1)) > k_max_ref_name) return false;
        ref = {p + 1, static_cast<size_t>(end - (p + 1)), end};
        return true;
    }
    if (p[0] == '%') {
        const char *close = std::strchr(p + 1, '%');
        size_t len = close != nullptr ? static_cast<size_t>(close - (p + 1)) : 0;
        if (len < 1 || len > k_max_ref_name) return false;
        ref = {p + 1, len, close + 1};
        return true;
    }
    return false;
}

}  // namespace

char *expand_value(const char *value, const env_kv *list, size_t count,
                   const string_index *index) noexcept {
    text_buf out;
    if (!out.reserve(255)) return nullptr;  // 256 bytes with the NUL
    out.data[0] = '\0';
    if (value != nullptr) {
        const char *p = value;
        char name[k_max_ref_name + 1];
        while (*p != '\0') {
            reference ref;
            if (!find_reference(p, ref)) {
                // Copy the run of plain bytes up to the next possible reference.
                size_t run = 1 + std::strcspn(p + 1, "$%");
                if (!out.append(p, run)) return nullptr;
                p += run;
                continue;
            }
            std::memcpy(name, ref.name, ref.len);
            name[ref.len] = '\0';
            const env_kv *found = nullptr;
            if (index != nullptr) {
                size_t at = index->find(list, name);
                if (at != string_index::npos) found = &list[at];
            } else {
                found = env_kv_find(list, count, name);
            }
            if (found != nullptr && !out.append(found->value)) return nullptr;
            p = ref.next;
        }
    }
    char *text = out.data;
    out.data = nullptr;
    return text;
}
