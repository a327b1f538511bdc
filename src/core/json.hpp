// The library's JSON adaptor: a writer for the documents it produces and a
// strict reader for the store-shaped documents it reads back (store files
// and backups).  No other file knows which JSON library sits underneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "internal.hpp"

// Writes one JSON document into a malloc'd text.  Strings are passed with
// their length and copied byte for byte (invalid UTF-8 passes through).  When
// memory runs out every later call does nothing and take() gives null.
class json_writer {
public:
    enum class style { pretty, compact };  // pretty: 4-space indent, as in store files
    explicit json_writer(style s) noexcept;
    ~json_writer();
    json_writer(const json_writer &) = delete;
    json_writer &operator=(const json_writer &) = delete;

    // Makes room for a text of about bytes at once, so that a large
    // document does not grow by copying itself; nothing when that fails.
    void reserve(size_t bytes) noexcept;

    void begin_object() noexcept;
    void end_object() noexcept;
    void begin_array() noexcept;
    void end_array() noexcept;
    void key(const char *k) noexcept;
    void string(const char *s) noexcept;  // null writes ""
    void string(const char *s, size_t len) noexcept;
    void integer(int64_t v) noexcept;
    void null() noexcept;
    // Fails the document for lack of memory met outside the writer (a text
    // the caller could not build): take() then gives null.
    void fail_out_of_memory() noexcept;

    // The finished text (NUL-terminated, *len without the NUL), owned by the
    // caller; null when any call failed.
    char *take(size_t *len) noexcept;
    // After take() gave null: true when the cause was memory, false when a
    // string was too long for the writer.
    bool out_of_memory() const noexcept;
    // take(), setting "out of memory" or failure_message when it gives null.
    char *finish(size_t *len, const char *failure_message) noexcept;

    struct impl;

private:
    impl *impl_;
};

// The pretty text of a store-shaped document, as json_writer's pretty style
// writes it: the header members (name, value; strings) first, then "vars":
// [{"name", "value"}, ...].  A malloc'd text (*len without its NUL), or null
// with "out of memory".
char *json_write_vars(const env_kv *list, size_t count, const char *const (*header)[2],
                      size_t header_count, size_t *len) noexcept;

// A root member that holds text: present, and whether it was a string.
struct json_text_member {
    bool present = false;
    bool is_string = false;
    owned_str text;
};

// What a store-shaped document holds: {"vars": [{"name": .., "value": ..}, ..]}
// and, for backups, a few text members in front.  Only the first occurrence
// of each key counts.  Numbers are never converted and never count as text.
struct vars_document {
    bool root_is_object = false;
    bool root_has_members = false;
    bool has_vars = false;       // the root's first "vars" member exists
    bool vars_is_array = false;  // ... and is an array
    kv_list vars;                // elements whose first "name" and "value" are strings
    json_text_member ts;         // the root's first "ts"
    json_text_member scope;      // the root's first "scope"
};

// One member of an edit in a changes document: present, its kind, and its
// text (a string's bytes, or a number's raw text, never converted) or truth.
struct json_change_member {
    enum class kind { absent, string, number, boolean, other };
    kind what = kind::absent;
    owned_str text;
    bool truth = false;  // boolean
};

// One element of a changes document [{"op": .., ...}, ..]: the first
// occurrence of each member the edits use.
struct json_change {
    bool is_object = false;
    json_change_member op, name, value, entry, index, all;
};

// What a changes document holds.
struct changes_document {
    bool root_is_array = false;
    json_change *items = nullptr;  // new[]'d: count elements
    size_t count = 0;
    changes_document() = default;
    changes_document(const changes_document &) = delete;
    changes_document &operator=(const changes_document &) = delete;
    ~changes_document() { delete[] items; }
};

// Parses a changes document strictly, as json_read_vars_document does.  ok
// (root_is_array tells whether it is an array), damaged (not JSON), or
// out_of_memory.
status json_read_changes(const char *text, changes_document &out) noexcept;

// Parses text up to its first NUL as strict JSON (no comments, trailing
// commas, byte-order mark or trailing content; any depth, without
// recursion).  Each accepted element becomes a record labelled source; with
// a null source no records are collected (a reader that wants only "ts").
// The text is parsed in place: its bytes are not kept as they were.
status json_read_vars_document(char *text, const char *source, vars_document &out) noexcept;

// Parses a flat document strictly, as json_read_vars_document does: a root
// object whose members are strings or arrays of strings.  Each string
// becomes a record (the member's key, the string; source the static
// overlay label), an array's in order; members of any other kind are passed over.  ok, damaged (not
// JSON, or the root is no object) or out_of_memory; out holds records only
// on ok.  The text is parsed in place.
status json_read_flat(char *text, kv_list &out) noexcept;
