// Declarations shared inside the library: the lock, owning helpers and the
// internal steps.  Not installed; nothing here is exported (the build hides
// every symbol that the public header does not declare).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "../tarnwick_env.h"

// ---- Names -----------------------------------------------------------------

// The protected names in table order, ended by a null entry.
const char *const *protected_names() noexcept;

// ---- Frame ---------------------------------------------------------------

// Serialises the public operations within one process; also guards
// g_backup_seq.  Non-recursive: a public operation never calls another.
extern std::mutex g_mu;

struct free_deleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
// A malloc'd string owned by one scope.
using owned_str = std::unique_ptr<char, free_deleter>;

// Sets "out of memory" and returns -1, for the many places that report it.
int fail_oom() noexcept;

// Outcome of an internal step that must tell its callers more than 0 / -1.
enum class status {
    ok,
    missing,        // the file does not exist: an empty store, say
    damaged,        // the file was read whole but does not parse or has the wrong shape
    read_error,     // the file could not be opened, read whole, or is no regular file
    out_of_memory,  // never to be mistaken for a shorter result
    failed,         // any other failure; the message is in the slot
};

// A growing malloc'd text; append() gives false once memory runs out.
struct text_buf {
    char *data = nullptr;
    size_t len = 0;
    size_t cap = 0;

    text_buf() = default;
    text_buf(const text_buf &) = delete;
    text_buf &operator=(const text_buf &) = delete;
    ~text_buf() { std::free(data); }

    // Makes room for extra more bytes plus a NUL, growing to twice what is needed.
    bool reserve(size_t extra) noexcept;
    bool append(const char *s, size_t n) noexcept;
    bool append(const char *s) noexcept;
    bool append(char c) noexcept { return append(&c, 1); }
    void clear() noexcept {
        len = 0;
        if (data != nullptr) data[0] = '\0';
    }
};

// The clock behind every time stamp (export scripts, backups).  Tests may
// replace it to get fixed texts.
extern time_t (*g_clock)(time_t *);

// t in UTC with a strftime format, into out; "" when it cannot be formatted.
void format_utc(time_t t, const char *format, char *out, size_t size) noexcept;

// Linux refuses to start a program whose environment holds a "NAME=VALUE"
// string longer than MAX_ARG_STRLEN (131072 bytes with its NUL), so a shell
// that took such a value could start nothing.
constexpr size_t k_max_env_string = 131071;

// True when "name=value" fits k_max_env_string.
bool fits_process_environment(const char *name, const char *value) noexcept;

// 0 when name=value fits; else -1 with "value of '%s' is too long: %zu bytes
// with its name, at most 131071".
int check_value_length(const char *name, const char *value) noexcept;

// ---- Lists -----------------------------------------------------------------

// A malloc'd array of records with a count and a capacity, owned by one
// scope; release frees the first count records and then the array.
template <typename T, void (*release)(T *, size_t)>
struct owned_array {
    T *items = nullptr;
    size_t count = 0;
    size_t cap = 0;

    owned_array() = default;
    owned_array(const owned_array &) = delete;
    owned_array &operator=(const owned_array &) = delete;
    owned_array(owned_array &&other) noexcept { *this = static_cast<owned_array &&>(other); }
    owned_array &operator=(owned_array &&other) noexcept {
        if (this != &other) {
            clear();
            items = other.items;
            count = other.count;
            cap = other.cap;
            other.items = nullptr;
            other.count = other.cap = 0;
        }
        return *this;
    }
    ~owned_array() { release(items, count); }
    void clear() noexcept {
        release(items, count);
        items = nullptr;
        count = cap = 0;
    }
};

// Doubles an array's capacity (16 records first).  False, leaving the array
// as it was, when the size would overflow or memory runs out.
template <typename T>
bool grow_array(T **items, size_t *cap) noexcept {
    size_t new_cap = *cap == 0 ? 16 : *cap * 2;
    if (new_cap < *cap || new_cap > SIZE_MAX / sizeof(T)) return false;
    void *p = std::realloc(*items, new_cap * sizeof(T));
    if (p == nullptr) return false;
    *items = static_cast<T *>(p);
    *cap = new_cap;
    return true;
}

// The label of stored records.  Inside the library a record may point its
// source at this one static text instead of a copy of it (a store of 100,000
// variables then needs 100,000 fewer allocations); such records are released
// with kv_record_free, never with env_kv_free_all, and never reach the host.
extern const char k_overlay_label[];

// Releases a record's strings, leaving the static label alone.
void kv_record_free(env_kv &rec) noexcept;
void kv_records_free(env_kv *list, size_t count);

// Owns an env_kv array for the duration of one call.
struct kv_list : owned_array<env_kv, kv_records_free> {
    int push(const char *name, const char *value, const char *source) noexcept {
        return env_kv_push(&items, &count, &cap, name, value, source);
    }
    // Appends a record that takes over name and value (malloc'd; released
    // here on failure) with a copy of source (k_overlay_label itself is
    // kept, not copied).  0, or -1 when memory runs out.
    int push_owned(char *name, char *value, const char *source) noexcept;
    // Appends a record that takes over all three strings (released here on
    // failure).  0, or -1 when memory runs out.
    int adopt(env_kv rec) noexcept;
    // Hands the array to a caller that releases it with env_kv_free_all
    // (only lists without the static label: the native variables).
    void release_to(env_kv **list_out, size_t *count_out) noexcept;
};

// Finds the first of many strings equal to a key in constant expected time,
// so that matching n names against a list costs O(n), not O(n^2).  It holds
// indices into the caller's array (which may move when it grows: each call
// takes the current array) and compares keys either byte for byte or as
// env_name_casecmp does.  Keeps the first index added for each key.
class string_index {
public:
    using key_fn = const char *(*)(const void *items, size_t i);
    static constexpr size_t npos = static_cast<size_t>(-1);

    string_index(key_fn key, bool fold_case) noexcept;
    string_index(const string_index &) = delete;
    string_index &operator=(const string_index &) = delete;
    ~string_index() { std::free(slots_); }

    // Makes room for n keys in all, so that adding them never rehashes.
    // False when memory runs out.
    bool reserve(size_t n) noexcept;
    // The first index added whose key equals key, or npos.  With hash_out,
    // also the key's hash, for an add that follows.
    size_t find(const void *items, const char *key, size_t *hash_out = nullptr) const noexcept;
    // Adds item i unless an equal key is there already.  False when memory
    // runs out (the index is then unchanged).
    bool add(const void *items, size_t i) noexcept;
    // The same for an item whose key's hash find() has just given.
    bool add(const void *items, size_t i, size_t hash) noexcept;
    // One probe for both: the first index whose key equals key; or, when
    // there is none, records i (the index the caller is about to append key
    // at) and gives i.  npos when memory runs out.
    size_t find_or_add(const void *items, const char *key, size_t i) noexcept;

private:
    struct slot {
        uint32_t index_plus_one;  // 0 marks a free slot
        uint32_t hash;            // compared before the keys themselves
    };
    size_t hash(const char *key) const noexcept;
    bool equal(const char *a, const char *b) const noexcept;
    size_t probe(const void *items, const char *key, uint32_t h) const noexcept;
    bool grow(size_t want) noexcept;

    key_fn key_;
    bool fold_;
    unsigned char fold_table_[256];  // tolower of every byte, read once
    slot *slots_ = nullptr;
    size_t mask_ = 0;  // capacity - 1 (a power of two), 0 when empty
    size_t used_ = 0;
};

// Key functions for the two list kinds.
const char *kv_name_key(const void *items, size_t i) noexcept;
const char *path_entry_key(const void *items, size_t i) noexcept;

// ---- PATH entry lists ------------------------------------------------------

// Releases each record's strings, then the array.
void path_entries_free(path_entry *list, size_t count);

// Owns a path_entry array for the duration of one call.
struct path_list : owned_array<path_entry, path_entries_free> {
    // Appends a copy of entry with the given source label and flags 0.
    // 0, or -1 with the list unchanged when memory runs out.
    int push(const char *entry, size_t entry_len, const char *source) noexcept;
};

// Cuts text at every sep into out, empty segments included (n separators give
// n + 1 entries, each with source "path").  Returns 0, or -1 when memory runs
// out, in which case out is left empty: a list cut short must never be joined
// back into a PATH.
int path_split(const char *text, char sep, path_list &out) noexcept;

// Joins the entries with sep between neighbours; a new owned string, or null
// when memory runs out.
char *path_join(const path_entry *list, size_t count, char sep) noexcept;

// ---- Files -------------------------------------------------------------------

// "%s/%s" of dir and name into buf.  0, or -1 with "path too long" when it
// does not fit (a null name gives -1 without a message).
int env_join_path(char *buf, size_t size, const char *dir, const char *name) noexcept;

// The steps of a durable write, in order.  Tests can make any of them fail
// through g_write_fault without needing permissions (CI runs as root).
enum class write_step { create, write, sync, close, publish, sync_dir };

// Test seam: when set, called before each step with the target path; a
// non-zero result is taken as that step's errno and the step fails.
extern int (*g_write_fault)(write_step step, const char *target);

enum class write_mode {
    replace,     // the new file takes the place of any old one
    create_new,  // fails with errno EEXIST when the target exists; never overwrites
};

// Lifecycle of every file the library writes (stores, export scripts,
// backups): create a temporary file ".<name>.tmp-XXXXXX" (mode 0600) beside
// the target, write every byte, fsync, close, publish it under the target's
// name (rename, or link for create_new), fsync the directory.  When a
// replaced target is a symbolic link, all of this happens to the file the
// link resolves to, in that file's directory, and the link stays.  A failure
// before publishing removes the temporary file and leaves the target as it
// was.  Returns 0, or -1 with errno set; writes no message.
int write_file_atomic(const char *target, const void *data, size_t len, write_mode mode) noexcept;

// The path that path's final component resolves to through symbolic links
// (itself when it is no link, or when nothing of that name exists; the last
// link's target when it dangles), into out.  0, or -1 with errno set (ELOOP
// after 40 links).
int resolve_final_link(const char *path, char *out, size_t size) noexcept;

// True for the name of such a temporary file.
bool is_temporary_name(const char *name) noexcept;

// Renames from to to unless to exists (then -1 with errno EEXIST).
int rename_no_replace(const char *from, const char *to) noexcept;

// Exclusive advisory lock on "<data dir>/.lock", held for one change so that
// two processes sharing the data directory never lose each other's updates.
// The kernel drops it when the process dies, so a crash blocks nobody.
class data_dir_lock {
public:
    data_dir_lock() = default;
    data_dir_lock(const data_dir_lock &) = delete;
    data_dir_lock &operator=(const data_dir_lock &) = delete;
    ~data_dir_lock() { release(); }

    // Waits for the lock.  0, or -1 with the data directory's message or
    // "cannot lock data dir %s".
    int acquire() noexcept;
    void release() noexcept;

private:
    int fd_ = -1;
};

// ---- Platform ----------------------------------------------------------------

// Buffer size for data-directory and file paths inside the library.
constexpr size_t k_path_buf = 8192;

// Where the system scope's native variables are read from.  Only tests change
// it, to point at fixtures; the shipped library always reads /etc/environment.
const char *etc_environment_path() noexcept;
void set_etc_environment_path(const char *path) noexcept;

// Appends the variables of the system environment file to list.  ok (an
// absent file, or one that is no regular file, has none); read_error when
// the file could not be read whole: the list then holds the lines read
// before the failure and why its reason; out_of_memory when a record could
// not be copied.  Writes no message.
status parse_etc_environment(kv_list &list, char *why, size_t why_size) noexcept;

// The scope's native variables into list (emptied first).  ok;
// read_error with "cannot read /etc/environment: %s" and the lines read
// before the failure; out_of_memory with "out of memory" and an empty list.
status native_vars(const char *scope, kv_list &list) noexcept;

// Where the PATH a login gets is read from.  Only tests change it; the
// shipped library always reads /etc/login.defs.
const char *login_defs_path() noexcept;
void set_login_defs_path(const char *path) noexcept;

// The PATH a login gets: the value of the ENV_PATH line of login.defs (after
// its "PATH="), else "/usr/local/bin:/usr/bin:/bin", as an owned string in
// out.  0; or -1 with "cannot read /etc/login.defs: %s" or "out of memory".
int login_path(owned_str &out) noexcept;

// ---- Overlay store -------------------------------------------------------------

struct vars_document;

// The scope's store file ("system-env.json" for scope 2, else
// "user-env.json") in the data directory, into an 8192-byte buffer.
// 0, or -1 with the data directory's message or "path too long".
int store_path(const char *scope, char *path_out) noexcept;

// Reads a store-shaped JSON file (a store or a backup).  ok when it parses
// and its root is an object whose first "vars" is an array; missing when the
// file does not exist; read_error when it cannot be read whole or is no
// regular file (the system's reason then goes into why, when given);
// damaged when it was read but does not parse or has another shape;
// out_of_memory.  Writes no message.
status read_vars_file(const char *path, const char *source, vars_document &doc, char *why = nullptr,
                      size_t why_size = 0) noexcept;

// Loads the scope's store into out (records labelled "overlay", file order).
// ok or missing (an empty store) leave the slot alone; damaged sets "store
// file %s cannot be parsed; refusing to overwrite it"; read_error sets
// "cannot read store file %s: %s"; out_of_memory sets "out of memory";
// failed keeps the data directory's message.  out is empty on every result
// but ok.
status store_load(const char *scope, kv_list &out) noexcept;

// Members written in front of "vars" by a backup.
struct vars_header {
    const char *ts;
    const char *scope;
    const char *platform;  // left out when null
};

// The pretty JSON text {"ts"?, "scope"?, "platform"?, "vars": [...]} of a
// list; null with "out of memory" or failure_message when it cannot be built.
char *vars_to_json(const env_kv *list, size_t count, const vars_header *header, size_t *len,
                   const char *failure_message) noexcept;

// Replaces the scope's store file with the list, durably.  0, or -1 with
// "cannot resolve store path (is HOME set?)", "out of memory", "failed to
// serialize store" or "failed to write store %s".
int store_save(const char *scope, const kv_list &list) noexcept;

// Sets name to value in a loaded store: the first record equal ignoring case
// gets the value and keeps its spelling and place; otherwise the record is
// appended.  0, or -1 with "out of memory" (the list is then unchanged).
int store_upsert(kv_list &list, const char *name, const char *value) noexcept;

// ---- Export script -------------------------------------------------------------

// The scope's export script ("exports/system-env.sh" or
// "exports/user-env.sh"), creating the exports directory.  0, or -1 with the
// data directory's message, "path too long", or no message when the
// directory cannot be created.
int export_path(const char *scope, char *path_out) noexcept;

// Why the export script leaves a stored record out: "not a shell name", "a
// name the shell owns", "not a number the shell takes" or "value too long";
// null when it exports it.
const char *export_skip_reason(const env_kv &rec) noexcept;

// Appends value in single quotes, each ' inside written as '\'' (close,
// escaped quote, reopen): a shell word that expands nothing.  False when
// memory runs out.
bool append_single_quoted(text_buf &out, const char *value) noexcept;

// path with every byte below 0x20 and 0x7F shown as '?', for a comment line
// of a generated file: a line feed there would end the comment and turn the
// rest of the path into commands or assignments.
void show_path_safely(const char *path, char (&out)[k_path_buf]) noexcept;

// Rewrites the scope's export script from the store as saved, leaving out
// the records export_skip_reason names.  0, or -1 with "cannot resolve
// export path", "out of memory" or "failed to write export file %s".
int emit_export(const char *scope, const kv_list &store) noexcept;

// ---- Backups -------------------------------------------------------------------

// Counter that keeps backup names unique; guarded by g_mu.
extern uint32_t g_backup_seq;

// At most this many JSON files stay in the backup directory.
constexpr size_t k_backups_kept = 20;

// One JSON file of the backup directory.
struct backup_ent {
    char *name;     // file name without directory
    int64_t mtime;  // modification time, seconds since the epoch
    uint32_t seq;   // counter read back from the name
};

// Releases each record's name, then the array.
void backup_ents_free(backup_ent *list, size_t count);

// Owns the scan's records.
using backup_list = owned_array<backup_ent, backup_ents_free>;

// "<data dir>/backups", created with its parents, into buf (at most 4095
// bytes).  0, or -1 with a lower step's message.
int backup_dir(char *buf, size_t size) noexcept;

// The JSON files of dir, newest first (modification time, then counter, then
// name, each descending).  An unreadable directory gives none.  0, or -1
// when memory ran out (out is then empty: a partial scan must not be used).
int list_backup_ents(const char *dir, backup_list &out) noexcept;

// Writes a snapshot of the loaded store into dir under a fresh name that no
// existing file has, then prunes dir to its 20 newest JSON files, never
// removing the new one.  0, or -1 with "path too long", "out of memory",
// "failed to serialize backup" or "failed to write backup %s".
int make_backup(const char *scope, const kv_list &store, const char *dir) noexcept;

// ---- Changes -------------------------------------------------------------------

// What a change does with a store file that exists but cannot be parsed.
enum class damaged_store {
    refuse,      // fail with the store's message and write nothing
    keep_aside,  // move it to "<store>.damaged-YYYYMMDD-HHMMSS[-N]" and go on from an empty store
};

// One change of a scope's store in progress: the backup directory resolved,
// the data directory locked and the store loaded.
struct store_change {
    const char *scope = nullptr;  // canonical "user" or "system"
    char backup_dir[4096] = "";
    data_dir_lock lock;
    kv_list store;
};

// Opens a change: backup directory ("cannot create backup directory"),
// data-directory lock, store.  0, or -1 with the failing step's message.
int open_change(store_change &change, const char *scope, damaged_store policy) noexcept;

// Writes the backup of the opened change's store.  0, or -1 with its message.
int backup_change(store_change &change) noexcept;

// open_change (refusing a damaged store) followed by backup_change.
int begin_change(store_change &change, const char *scope) noexcept;

// Ends a change whose store is saved and applied: regenerates the export
// script and the session file from saved, drops the lock and broadcasts.
// 0, or -1 with the failing file's message.
int finish_change(store_change &change, const kv_list &saved) noexcept;

// Stores new_path as the opened change's PATH and runs the rest of the chain:
// backup, store, process (never changed for PATH on this platform), export,
// broadcast.  0, or -1 with the failing step's message.
int write_path(store_change &change, const char *new_path) noexcept;

enum class path_edit { add, del, move };

// The PATH operations; returns 0 or -1 with the message.
int edit_path(const char *scope, const char *entry, path_edit op, int32_t index) noexcept;

// The backups listing document, or null with the message.
char *build_backups_listing() noexcept;

// Restores a user-scope backup file; 0 or -1 with the message.
int restore_backup(const char *backup_path) noexcept;

// ---- Merged view, expansion, PATH analysis, listing ---------------------------

// The scope's effective variables: native ones in platform order, the store
// laid over them (first case-insensitive match takes the stored value and
// the label "overlay"), then stored names the platform lacks.  When index is
// given it is filled with the first index of every name, for lookups.  0, or
// -1 with "out of memory": never a view that silently lacks a variable.  A
// store that cannot be read leaves the native view, its message in the slot.
int collect_merged(const char *scope, kv_list &out, string_index *index) noexcept;

// The same view over a store already loaded by the caller.
int merge_view(const char *scope, const kv_list &store, kv_list &out, string_index *index) noexcept;

// The same, moving the store's strings into the view (store is left empty).
int merge_view_taking(const char *scope, kv_list &store, kv_list &out,
                      string_index *index) noexcept;

// The scope's effective PATH as an owned string, over a loaded store; when
// neither the store nor the native variables hold a PATH, the PATH a login
// gets (login_path).  0, or -1 (*text_out is then null) with "out of
// memory", login_path's message, or "cannot read /etc/environment: %s" when
// that file was read only in part and the store holds no PATH.
int logical_path(const char *scope, const kv_list &store, char **text_out) noexcept;

// value with its $NAME, ${NAME} and %NAME% references replaced by their
// values in list (first match ignoring case; found through index when given),
// in one pass.  An owned string, or null when memory runs out.
char *expand_value(const char *value, const env_kv *list, size_t count,
                   const string_index *index) noexcept;

class json_writer;

// The analysed PATH of a scope from its PATH record in the merged view (the
// first one named PATH in any case; null when there is none): its entries,
// for the user scope (scope_num 1) followed by the start-up files' entries
// that are not there yet, with the exists and dup flags set.  0, or -1 with
// "out of memory".
int build_path_entries(const env_kv *path, int scope_num, char sep, path_list &out) noexcept;

// Writes the listing's "path" and "warnings" members; the warnings end with
// one "export" warning per record of not_exported (the stored name, and the
// reason the export script leaves it out as the value).
void write_path_and_warnings(json_writer &w, const path_list &entries, const env_kv *path,
                             const kv_list &merged, const kv_list &not_exported) noexcept;

// The listing document of a canonical scope, or null with the message.
char *build_listing(const char *scope) noexcept;
