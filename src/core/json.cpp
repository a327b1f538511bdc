// The only file that includes RapidJSON.  Two rules keep it safe here:
// allocation failures surface as std::bad_alloc from our allocator (the
// library's own RapidJSON would otherwise dereference a null buffer) and are
// caught before they leave this file; and numbers are parsed as raw text and
// never converted (the conversion code of this RapidJSON version reads out of
// bounds on crafted exponents).
#include "json.hpp"

#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "internal.hpp"

namespace {

// RapidJSON allocator that throws instead of handing back null.
struct throwing_allocator {
    [[maybe_unused]] static const bool kNeedFree = true;
    // RapidJSON treats a zero-size request as "no block", so null here is a result and not a
    // failure; a real allocation failure leaves as an exception.
    void *Malloc(size_t size) {
        if (size == 0) return nullptr;
        void *p = std::malloc(size);
        if (p == nullptr) throw std::bad_alloc();
        return p;
    }
    // The old size goes unused because std::realloc tracks it. When growing fails, the old block
    // is still allocated and still belongs to the caller, whose own cleanup frees it after the
    // throw.
    void *Realloc(void *p, size_t, size_t new_size) {
        if (new_size == 0) {
            std::free(p);
            return nullptr;
        }
        void *q = std::realloc(p, new_size);
        if (q == nullptr) throw std::bad_alloc();
        return q;
    }
    static void Free(void *p) { std::free(p); }
};

// Output stream into one malloc'd buffer that the caller can take over.
struct malloc_stream {
    typedef char Ch;
    char *buf = nullptr;
    size_t len = 0;
    size_t cap = 0;

    ~malloc_stream() { std::free(buf); }
    // Makes room for extra more bytes plus the NUL. With cap 256 and len 200, extra 55 returns at
    // once (56 > 55), while extra 56 wants 257 bytes and doubles cap to 512.
    void reserve(size_t extra) {
        if (cap - len > extra) return;  // keeps one byte for the final NUL
        size_t want = len + extra + 1;
        // Catches a sum that wrapped around, which would otherwise pass for a small request.
        if (want < len) throw std::bad_alloc();
        size_t new_cap = cap < 256 ? 256 : cap;
        while (new_cap < want) {
            // Without this test the doubling could overflow and the loop would never reach want.
            if (new_cap > SIZE_MAX / 2) throw std::bad_alloc();
            new_cap *= 2;
        }
        // The result goes into p first: on failure buf still points to the old block, and the
        // destructor frees it.
        void *p = std::realloc(buf, new_cap);
        if (p == nullptr) throw std::bad_alloc();
        buf = static_cast<char *>(p);
        cap = new_cap;
    }
    void Put(char c) {
        reserve(1);
        buf[len++] = c;
    }
    void Flush() {}
};

}  // namespace

namespace {

// The bytes JSON text escapes (RapidJSON's table): control characters, '"'
// and '\\'; everything else, invalid UTF-8 included, is written as it is.
bool json_escaped(unsigned char c) noexcept {
    return c < 0x20 || c == '"' || c == '\\';
}

// How many bytes from p (before end) need no escape.  Eight bytes at a
// time while none of them is a control character, '"' or '\\' (the classic
// test for a zero byte, on the word and on the word xor'ed with each
// quote), then byte by byte; bounded by end, so no NUL is needed.
size_t plain_run(const char *p, const char *end) noexcept {
    const char *q = p;
    constexpr uint64_t k_ones = 0x0101010101010101ull, k_highs = 0x8080808080808080ull;
    while (end - q >= 8) {
        uint64_t w;
        std::memcpy(&w, q, 8);
        const uint64_t quote = w ^ (k_ones * '"'), backslash = w ^ (k_ones * '\\');
        const uint64_t control = (w - k_ones * 0x20) & ~w;
        const uint64_t quotes = (quote - k_ones) & ~quote;
        const uint64_t backslashes = (backslash - k_ones) & ~backslash;
        if (((control | quotes | backslashes) & k_highs) != 0) break;
        q += 8;
    }
    while (q < end && !json_escaped(static_cast<unsigned char>(*q))) ++q;
    return static_cast<size_t>(q - p);
}

}  // namespace

namespace rapidjson {
// Lets the writer reserve once per string and then copy without checks.
template <>
inline void PutReserve(malloc_stream &stream, size_t count) {
    stream.reserve(count);
}
template <>
inline void PutUnsafe(malloc_stream &stream, char c) {
    stream.buf[stream.len++] = c;
}
// Indentation comes as runs of spaces: one reservation and one fill each.
template <>
inline void PutN(malloc_stream &stream, char c, size_t n) {
    stream.reserve(n);
    std::memset(stream.buf + stream.len, c, n);
    stream.len += n;
}

// Between two bytes that need an escape, a string is copied as one run
// rather than byte by byte.  WriteString has reserved room for the whole
// string escaped, and escapes the byte the run stops at exactly as before,
// so the text is the same.
template <>
inline bool Writer<malloc_stream, UTF8<>, UTF8<>, throwing_allocator,
                   kWriteDefaultFlags>::ScanWriteUnescapedString(StringStream &is, size_t length) {
    const char *p = is.src_;
    const char *end = is.head_ + length;
    const size_t run = plain_run(p, end);
    std::memcpy(os_->buf + os_->len, p, run);
    os_->len += run;
    is.src_ = p + run;
    return is.src_ < end;
}
}  // namespace rapidjson

// ---- Writer ------------------------------------------------------------------

struct json_writer::impl {
    using compact_t =
        rapidjson::Writer<malloc_stream, rapidjson::UTF8<>, rapidjson::UTF8<>, throwing_allocator>;
    using pretty_t = rapidjson::PrettyWriter<malloc_stream, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                             throwing_allocator>;
    // Both writers keep a reference to this stream, so it has to outlive them. The destructor body
    // deletes them before the members are destroyed.
    malloc_stream out;
    // The constructor sets one of these two according to the style; both stay null only when that
    // allocation failed, and then failed is set.
    compact_t *compact = nullptr;
    pretty_t *pretty = nullptr;
    bool failed = false;
    // Separates an overlong string from lack of memory; it is set together with failed.
    bool too_long = false;

    ~impl() {
        delete compact;
        delete pretty;
    }

    // Runs one writer call; any failure poisons the rest of the document.
    template <typename F>
    void run(F f) noexcept {
        // Tested before either pointer is used, since after a failed construction both are null.
        if (failed) return;
        try {
            if (pretty != nullptr)
                f(*pretty);
            else
                f(*compact);
        } catch (...) {
            // Nothing may escape a noexcept function, so a throw from the stream or the allocator
            // becomes this flag. The text may then end in the middle of a token, and take()
            // refuses to hand it out.
            failed = true;
        }
    }
};

json_writer::json_writer(style s) noexcept : impl_(new (std::nothrow) impl) {
    if (impl_ == nullptr) return;
    try {
        if (s == style::pretty)
            impl_->pretty = new impl::pretty_t(impl_->out);
        else
            impl_->compact = new impl::compact_t(impl_->out);
    } catch (...) {
        impl_->failed = true;
    }
}

json_writer::~json_writer() {
    delete impl_;
}

// The generic lambda lets one body compile for both writer types. The macro returns from the
// enclosing method when impl_ is null, so it fits void methods only.
#define JSON_WRITER_CALL(body)                      \
    do {                                            \
        if (impl_ == nullptr) return;               \
        impl_->run([&](auto &w) { (void)(body); }); \
    } while (0)

void json_writer::begin_object() noexcept {
    JSON_WRITER_CALL(w.StartObject());
}
void json_writer::end_object() noexcept {
    JSON_WRITER_CALL(w.EndObject());
}
void json_writer::begin_array() noexcept {
    JSON_WRITER_CALL(w.StartArray());
}
void json_writer::end_array() noexcept {
    JSON_WRITER_CALL(w.EndArray());
}
void json_writer::reserve(size_t bytes) noexcept {
    if (impl_ == nullptr || impl_->failed) return;
    try {
        impl_->out.reserve(bytes);
    } catch (const std::bad_alloc &) {
        // Growing as it goes will tell, or succeed.
    }
}

void json_writer::key(const char *k) noexcept {
    JSON_WRITER_CALL(w.Key(k, static_cast<rapidjson::SizeType>(std::strlen(k))));
}
void json_writer::string(const char *s) noexcept {
    if (s == nullptr) s = "";
    string(s, std::strlen(s));
}
void json_writer::string(const char *s, size_t len) noexcept {
    if (len > UINT32_MAX) {  // beyond what the writer can take: never cut it silently
        if (impl_ != nullptr && !impl_->failed) impl_->failed = impl_->too_long = true;
        return;
    }
    JSON_WRITER_CALL(w.String(s, static_cast<rapidjson::SizeType>(len)));
}
void json_writer::integer(int64_t v) noexcept {
    JSON_WRITER_CALL(w.Int64(v));
}
void json_writer::null() noexcept {
    JSON_WRITER_CALL(w.Null());
}

#undef JSON_WRITER_CALL

void json_writer::fail_out_of_memory() noexcept {
    if (impl_ != nullptr) impl_->failed = true;
}

char *json_writer::take(size_t *len) noexcept {
    if (len != nullptr) *len = 0;
    if (impl_ == nullptr || impl_->failed) return nullptr;
    try {
        // Guarantees the byte for the NUL, and allocates a buffer even when nothing was written,
        // so out.buf is not null below.
        impl_->out.reserve(0);
    } catch (...) {
        return nullptr;
    }
    malloc_stream &out = impl_->out;
    out.buf[out.len] = '\0';
    if (len != nullptr) *len = out.len;
    char *text = out.buf;
    // Ownership passes to the caller, who releases the text with free(). Clearing the pointer
    // keeps the stream's destructor from freeing it too.
    out.buf = nullptr;
    out.len = out.cap = 0;
    return text;
}

bool json_writer::out_of_memory() const noexcept {
    // Everything but an overlong string counts as memory: a missing impl_, a writer call that
    // threw, and the failed reserve in take(), which sets no flag.
    return impl_ == nullptr || !impl_->too_long;
}

char *json_writer::finish(size_t *len, const char *failure_message) noexcept {
    char *text = take(len);
    if (text == nullptr) {
        if (out_of_memory())
            fail_oom();
        else
            env_set_error("%s", failure_message);
    }
    return text;
}

// ---- Store-shaped documents ----------------------------------------------------

namespace {

// Appends s between double quotes, escaped as RapidJSON escapes it.
void append_json_string(text_buf &out, const char *s) noexcept {
    static const char k_hex[] = "0123456789ABCDEF";
    const char *end = s + std::strlen(s);
    out.append('"');
    for (const char *p = s; p < end;) {
        const size_t run = plain_run(p, end);
        out.append(p, run);
        if ((p += run) == end) break;
        const unsigned char c = static_cast<unsigned char>(*p++);
        const char *two = c == '"'    ? "\\\""
                          : c == '\\' ? "\\\\"
                          : c == '\b' ? "\\b"
                          : c == '\f' ? "\\f"
                          : c == '\n' ? "\\n"
                          : c == '\r' ? "\\r"
                          : c == '\t' ? "\\t"
                                      : nullptr;
        if (two != nullptr) {
            out.append(two, 2);
        } else {
            const char u[6] = {'\\', 'u', '0', '0', k_hex[c >> 4], k_hex[c & 15]};
            out.append(u, 6);
        }
    }
    out.append('"');
}

}  // namespace

char *json_write_vars(const env_kv *list, size_t count, const char *const (*header)[2],
                      size_t header_count, size_t *len) noexcept {
    // PrettyWriter's layout with its 4-space indent, written directly: the
    // document has one fixed shape, and this is the hot path of a change.
    text_buf out;
    out.reserve(kv_text_bytes(list, count) + 80 * count + 256);
    out.append("{\n");
    for (size_t i = 0; i < header_count; ++i) {
        out.append("    ");
        append_json_string(out, header[i][0]);
        out.append(": ");
        append_json_string(out, header[i][1]);
        out.append(",\n");
    }
    out.append(count == 0 ? "    \"vars\": []" : "    \"vars\": [\n");
    for (size_t i = 0; i < count; ++i) {
        out.append("        {\n            \"name\": ");
        append_json_string(out, list[i].name);
        out.append(",\n            \"value\": ");
        append_json_string(out, list[i].value);
        out.append(i + 1 < count ? "\n        },\n" : "\n        }\n    ]");
    }
    out.append("\n}");
    if (out.failed()) {
        fail_oom();
        return nullptr;
    }
    if (len != nullptr) *len = out.len;
    char *text = out.data;
    out.data = nullptr;
    out.len = out.cap = 0;
    return text;
}

// ---- Reader ------------------------------------------------------------------

namespace {

// Numbers, booleans and null all fall under other, as none of them can serve as text.
enum class value_kind { object, array, string, other };

// Builds a vars_document from the parser's events without keeping a tree:
// memory grows with the accepted records only.
struct vars_handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, vars_handler> {
    enum class root_key { other, vars, ts, scope };
    enum class elem_key { other, name, value };

    vars_document &doc;
    const char *source;
    bool out_of_memory = false;
    size_t depth = 0;      // containers open around the next event
    bool in_vars = false;  // inside the root's first "vars" array
    root_key pending_root = root_key::other;

    // The "vars" element being read (an object directly inside the array).
    bool in_elem = false;
    elem_key pending_elem = elem_key::other;
    bool name_seen = false, value_seen = false;
    owned_str name, value;

    vars_handler(vars_document &d, const char *src) : doc(d), source(src) {}

    // Comparing lengths first keeps memcmp within both strings and stops a prefix such as "var"
    // from matching "vars".
    static bool is_key(const char *s, size_t len, const char *k) {
        return len == std::strlen(k) && std::memcmp(s, k, len) == 0;
    }

    // The parser's text is only good during the event, so whatever is kept must be copied. Failure
    // gives null instead of throwing, and the callers turn it into out_of_memory.
    static char *copy(const char *s, size_t len) {
        char *p = static_cast<char *>(std::malloc(len + 1));
        if (p == nullptr) return nullptr;
        std::memcpy(p, s, len);
        p[len] = '\0';
        return p;
    }

    // Takes a text member's first occurrence.
    bool take_text(json_text_member &m, value_kind kind, const char *s, size_t len) {
        if (m.present) return true;
        // Marked before the kind is known, so a first "ts" that is a number also blocks a later
        // string one.
        m.present = true;
        m.is_string = kind == value_kind::string;
        if (!m.is_string) return true;
        m.text.reset(copy(s, len));
        // Returning false stops the parser; the flag set beside it tells this stop from a syntax
        // error.
        return m.text != nullptr || (out_of_memory = true, false);
    }

    // Every value, before its container (if any) is entered.
    bool on_value(value_kind kind, const char *s = nullptr, size_t len = 0) {
        // Depth says what a value is. In {"vars":[{"name":"A","value":"1"}]} the root arrives at
        // depth 0, the array at 1, the element at 2 and "A" at 3.
        if (depth == 0) {
            doc.root_is_object = kind == value_kind::object;
        } else if (depth == 1 && doc.root_is_object) {
            root_key k = pending_root;
            // The key is used up by its value.
            pending_root = root_key::other;
            if (k == root_key::vars && !doc.has_vars) {
                doc.has_vars = true;
                doc.vars_is_array = kind == value_kind::array;
                in_vars = doc.vars_is_array;
            } else if (k == root_key::ts) {
                return take_text(doc.ts, kind, s, len);
            } else if (k == root_key::scope) {
                return take_text(doc.scope, kind, s, len);
            }
        } else if (depth == 2 && in_vars) {
            // Elements that are not objects are passed over: in_elem stays false, so nothing
            // inside them is looked at.
            if (kind == value_kind::object) {
                in_elem = true;
                name_seen = value_seen = false;
                name.reset();
                value.reset();
            }
        } else if (depth == 3 && in_elem) {
            elem_key k = pending_elem;
            pending_elem = elem_key::other;
            // An unknown key also selects value_seen here, but the test below returns before the
            // flag or the slot is changed.
            bool &seen = k == elem_key::name ? name_seen : value_seen;
            owned_str &slot = k == elem_key::name ? name : value;
            if (k == elem_key::other || seen) return true;
            // Set before the kind is checked: {"name":5,"name":"B","value":"x"} keeps name null,
            // and the element is dropped instead of taking "B".
            seen = true;
            if (kind != value_kind::string) return true;  // the element will be skipped
            slot.reset(copy(s, len));
            if (slot == nullptr) return out_of_memory = true, false;
        }
        return true;
    }

    bool Null() { return on_value(value_kind::other); }
    bool Bool(bool) { return on_value(value_kind::other); }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return on_value(value_kind::other); }
    bool String(const char *s, rapidjson::SizeType len, bool) {
        return on_value(value_kind::string, s, len);
    }
    bool Key(const char *s, rapidjson::SizeType len, bool) {
        // Keys count only directly in the root or directly in an element; a "name" nested deeper
        // leaves the pending state alone.
        if (depth == 1 && doc.root_is_object) {
            doc.root_has_members = true;
            pending_root = is_key(s, len, "vars")    ? root_key::vars
                           : is_key(s, len, "ts")    ? root_key::ts
                           : is_key(s, len, "scope") ? root_key::scope
                                                     : root_key::other;
        } else if (depth == 3 && in_elem) {
            pending_elem = is_key(s, len, "name")    ? elem_key::name
                           : is_key(s, len, "value") ? elem_key::value
                                                     : elem_key::other;
        }
        return true;
    }
    bool StartObject() {
        // on_value must see the depth of the surrounding container, so depth grows only
        // afterwards.
        if (!on_value(value_kind::object)) return false;
        ++depth;
        return true;
    }
    bool StartArray() {
        if (!on_value(value_kind::array)) return false;
        ++depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        --depth;
        // Closing an element brings depth from 3 to 2, while an object nested in one of its
        // members ends at 3 or deeper and does not finish the record.
        if (depth == 2 && in_elem) {
            in_elem = false;
            if (name != nullptr && value != nullptr && source != nullptr &&
                doc.vars.push_owned(name.release(), value.release(), source) != 0)
                return out_of_memory = true, false;
            // Frees what a skipped element left behind, such as a name without a value.
            name.reset();
            value.reset();
        }
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        --depth;
        // Closing the "vars" array brings depth from 2 to 1; arrays inside elements end deeper.
        if (depth == 1) in_vars = false;
        return true;
    }
};

}  // namespace

status json_read_vars_document(char *text, const char *source, vars_document &out) noexcept {
    out = vars_document{};
    if (text == nullptr) return status::damaged;
    vars_handler handler(out, source);
    try {
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, throwing_allocator> reader;
        // Strings are decoded where they stand (the text is the caller's to
        // spend), each copied once by the handler.
        rapidjson::InsituStringStream in(text);
        constexpr unsigned flags = rapidjson::kParseIterativeFlag |
                                   rapidjson::kParseNumbersAsStringsFlag |
                                   rapidjson::kParseInsituFlag;
        rapidjson::ParseResult ok = reader.Parse<flags>(in, handler);
        if (handler.out_of_memory) {
            out = vars_document{};
            return status::out_of_memory;
        }
        if (!ok) {
            out = vars_document{};
            return status::damaged;
        }
        return status::ok;
    } catch (...) {
        out = vars_document{};
        return status::out_of_memory;
    }
}

namespace {

// Builds a changes_document from the parser's events: the root array's
// elements and, for each object among them, the members the edits use.
struct changes_handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, changes_handler> {
    std::vector<json_change> items;
    bool root_is_array = false;
    size_t depth = 0;
    // Points into items.back(). It stays valid because items grows only at depth 1, and by then
    // the member's value has arrived and cleared it.
    json_change_member *pending = nullptr;  // the member whose value comes next

    void on_value(json_change_member::kind kind, const char *s = nullptr, size_t len = 0) {
        if (depth == 0) return;  // a scalar root: no array of edits
        if (depth == 1) {
            items.emplace_back();
            return;
        }
        if (depth != 2 || pending == nullptr) return;
        json_change_member &m = *pending;
        pending = nullptr;
        if (m.what != json_change_member::kind::absent) return;  // the first counts
        m.what = kind;
        if (s != nullptr) {
            m.text.reset(static_cast<char *>(std::malloc(len + 1)));
            if (m.text == nullptr) throw std::bad_alloc();
            std::memcpy(m.text.get(), s, len);
            m.text.get()[len] = '\0';
        }
    }
    bool Null() { return on_value(json_change_member::kind::other), true; }
    bool Bool(bool b) {
        // The first occurrence counts: the truth only of a member met now.
        json_change_member *m =
            depth == 2 && pending != nullptr && pending->what == json_change_member::kind::absent
                ? pending
                : nullptr;
        on_value(json_change_member::kind::boolean);
        if (m != nullptr) m->truth = b;
        return true;
    }
    bool RawNumber(const char *s, rapidjson::SizeType len, bool) {
        return on_value(json_change_member::kind::number, s, len), true;
    }
    bool String(const char *s, rapidjson::SizeType len, bool) {
        // A NUL inside would cut the text short where the edit reads it:
        // such a member is no string the edits can take.
        if (std::memchr(s, '\0', len) != nullptr)
            return on_value(json_change_member::kind::other), true;
        return on_value(json_change_member::kind::string, s, len), true;
    }
    bool Key(const char *s, rapidjson::SizeType len, bool) {
        pending = nullptr;
        if (depth != 2 || items.empty()) return true;
        json_change &c = items.back();
        const std::string_view k(s, len);
        pending = k == "op"      ? &c.op
                  : k == "name"  ? &c.name
                  : k == "value" ? &c.value
                  : k == "entry" ? &c.entry
                  : k == "index" ? &c.index
                  : k == "all"   ? &c.all
                                 : nullptr;
        return true;
    }
    bool StartObject() {
        if (depth == 1) {
            items.emplace_back();
            items.back().is_object = true;
        } else if (depth == 2) {
            on_value(json_change_member::kind::other);
        }
        ++depth;
        return true;
    }
    bool StartArray() {
        if (depth == 0)
            root_is_array = true;
        else if (depth == 1)
            items.emplace_back();  // an element that is no object
        else if (depth == 2)
            on_value(json_change_member::kind::other);
        ++depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return --depth, true; }
    bool EndArray(rapidjson::SizeType) { return --depth, true; }
};

}  // namespace

status json_read_changes(const char *text, changes_document &out) noexcept {
    // out may hold an earlier result, which is freed here; from then on a failure leaves no items
    // and a count of 0.
    delete[] out.items;
    out.items = nullptr;
    out.count = 0;
    out.root_is_array = false;
    if (text == nullptr) return status::damaged;
    try {
        changes_handler handler;
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, throwing_allocator> reader;
        rapidjson::StringStream in(text);
        constexpr unsigned flags =
            rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
        if (!reader.Parse<flags>(in, handler)) return status::damaged;
        out.root_is_array = handler.root_is_array;
        // One element beyond count is allocated, so "[]" gives a non-null items with count 0.
        out.items = new json_change[handler.items.size() + 1];
        // Each element is moved, which hands over its texts without copying them.
        for (size_t i = 0; i < handler.items.size(); ++i)
            out.items[i] = static_cast<json_change &&>(handler.items[i]);
        out.count = handler.items.size();
        return status::ok;
    } catch (...) {
        // Reached from the parser's allocator, the handler or the new[] above. In the last case
        // root_is_array may already be true, so the status has to be checked first.
        return status::out_of_memory;
    }
}

namespace {

// Builds the records of a flat document from the parser's events.
struct flat_handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, flat_handler> {
    kv_list &out;
    bool root_is_object = false;
    bool out_of_memory = false;
    size_t depth = 0;
    bool in_array = false;  // inside an array that is a root member's value
    owned_str key;          // the root member being read

    explicit flat_handler(kv_list &o) : out(o) {}

    bool take(const char *s, size_t len) {
        char *name = env_strdup(key.get());
        char *value = static_cast<char *>(std::malloc(len + 1));
        if (name == nullptr || value == nullptr) {
            std::free(name);
            std::free(value);
            return out_of_memory = true, false;
        }
        std::memcpy(value, s, len);
        value[len] = '\0';
        if (out.push_owned(name, value, k_overlay_label) != 0) return out_of_memory = true, false;
        return true;
    }
    bool other() { return true; }
    bool Null() { return other(); }
    bool Bool(bool) { return other(); }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return other(); }
    bool String(const char *s, rapidjson::SizeType len, bool) {
        if (key != nullptr && (depth == 1 || (depth == 2 && in_array))) return take(s, len);
        return true;
    }
    bool Key(const char *s, rapidjson::SizeType len, bool) {
        if (depth != 1) return true;
        key.reset(static_cast<char *>(std::malloc(len + 1)));
        if (key == nullptr) return out_of_memory = true, false;
        std::memcpy(key.get(), s, len);
        key.get()[len] = '\0';
        return true;
    }
    bool StartObject() {
        if (depth == 0) root_is_object = true;
        ++depth;
        return true;
    }
    bool StartArray() {
        if (depth == 1) in_array = true;
        ++depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return --depth, true; }
    bool EndArray(rapidjson::SizeType) {
        if (--depth == 1) in_array = false;
        return true;
    }
};

}  // namespace

status json_read_flat(char *text, kv_list &out) noexcept {
    out.clear();
    if (text == nullptr) return status::damaged;
    try {
        flat_handler handler(out);
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, throwing_allocator> reader;
        rapidjson::InsituStringStream in(text);
        constexpr unsigned flags = rapidjson::kParseIterativeFlag |
                                   rapidjson::kParseNumbersAsStringsFlag |
                                   rapidjson::kParseInsituFlag;
        const bool ok = static_cast<bool>(reader.Parse<flags>(in, handler));
        if (handler.out_of_memory) {
            out.clear();
            return status::out_of_memory;
        }
        if (!ok || !handler.root_is_object) {
            out.clear();
            return status::damaged;
        }
        return status::ok;
    } catch (...) {
        out.clear();
        return status::out_of_memory;
    }
}
