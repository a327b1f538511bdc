/*
 * tarnwick_env: view and edit environment variables in the "user" and
 * "system" scopes through an overlay store, a generated POSIX export script
 * and backups.  The library never rewrites shell start-up files or
 * /etc/environment.
 *
 * Conventions shared by every function below:
 *  - Status operations return 1 on success and 0 on failure; support
 *    functions return 0 on success and -1 on failure; predicates return 1/0.
 *  - A failure's reason is in one library-wide slot read with
 *    env_last_error().  Read it only after a call has failed: a successful
 *    call may leave a lower step's message behind.  The slot is shared by all
 *    threads; a host calling from several threads serialises the call together
 *    with the reading of the message.
 *  - Every string or array the library hands out comes from malloc and is
 *    released by the caller with env_free_string().
 *  - Out-parameters (array, count) are reset to empty before anything else,
 *    so the caller can release them on every path.
 *  - Variable names compare without regard to letter case; PATH entries
 *    compare byte for byte.
 *  - No C++ exception ever leaves a function of this header.
 */
#ifndef TARNWICK_ENV_H
#define TARNWICK_ENV_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define TARNWICK_ENV_API __declspec(dllexport)
#elif defined(__GNUC__)
#define TARNWICK_ENV_API __attribute__((visibility("default")))
#else
#define TARNWICK_ENV_API
#endif

#if defined(__GNUC__)
#define TARNWICK_ENV_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define TARNWICK_ENV_PRINTF(fmt, args)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One variable: three owned strings, never null inside a list. */
typedef struct env_kv {
    char *name;   /* variable name as read or given, letter case kept */
    char *value;  /* value; a null value is stored as "" */
    char *source; /* "environ", "etc-environment", "overlay", ... */
} env_kv;

/* One PATH entry. */
typedef struct path_entry {
    char *entry;    /* the text between two separators, possibly "" */
    int32_t exists; /* 1 when the entry names an existing directory */
    int32_t dup;    /* 1 when an earlier entry of the same list is equal */
    char *source;   /* "path", "bashrc", "profile" or "overlay" */
} path_entry;

/* ---- Error slot and returned strings ---------------------------------- */

/* The last failure's message, or "" when there is none; never null.  The text
 * belongs to the library and changes at the next call that sets or clears it. */
TARNWICK_ENV_API const char *env_last_error(void);

/* Empties the error slot. */
TARNWICK_ENV_API void env_clear_error(void);

/* Formats a message into the error slot (cut at 511 bytes); needs no memory. */
TARNWICK_ENV_API void env_set_error(const char *fmt, ...) TARNWICK_ENV_PRINTF(1, 2);

/* Releases a string or array handed out by the library; null is ignored. */
TARNWICK_ENV_API void env_free_string(void *p);

/* A malloc'd copy of s ("" for null); null only when memory runs out. */
TARNWICK_ENV_API char *env_strdup(const char *s);

/* ---- Names and scopes -------------------------------------------------- */

/* 1 for "user", 2 for "system" (any letter case, no blanks), else 0. */
TARNWICK_ENV_API int env_valid_scope(const char *scope);

/* 0 when the name may be stored; -1 with a message when it is null or empty,
 * or holds '=', ';' or a control byte. */
TARNWICK_ENV_API int env_validate_name(const char *name);

/* Compares two names ignoring case (current locale); null sorts first. */
TARNWICK_ENV_API int env_name_casecmp(const char *a, const char *b);

/* 1 for PATH, SystemRoot, WINDIR, TEMP and TMP (any case): names the library
 * never deletes and never changes in the process environment. */
TARNWICK_ENV_API int env_name_is_protected(const char *name);

/* 1 when the name is PATH in any letter case. */
TARNWICK_ENV_API int env_name_is_path(const char *name);

/* ---- Variable lists ---------------------------------------------------- */

/* Appends copies of name, value and source (null becomes "") to a list given
 * as array, count and capacity; grows it by doubling from 16.  0, or -1 with
 * the list unchanged when memory runs out. */
TARNWICK_ENV_API int env_kv_push(env_kv **list, size_t *count, size_t *cap, const char *name,
                                 const char *value, const char *source);

/* The first record whose name equals name ignoring case, or null.  The record
 * still belongs to the list. */
TARNWICK_ENV_API env_kv *env_kv_find(const env_kv *list, size_t count, const char *name);

/* Releases the strings of the first count records, then the array. */
TARNWICK_ENV_API void env_kv_free_all(env_kv *list, size_t count);

/* ---- Files and directories --------------------------------------------- */

/* Creates a directory and its parents with mode 0700 ('/' and '\' both
 * separate).  0 when it exists afterwards or the name was already taken. */
TARNWICK_ENV_API int env_mkdir_p(const char *path);

/* 1 when the path's status can be read (links followed), else 0. */
TARNWICK_ENV_API int env_file_exists(const char *path);

/* 1 when the path is a directory (links followed), else 0. */
TARNWICK_ENV_API int env_is_dir(const char *path);

/* Writes len bytes to path in place (truncating; not atomic).  0 when every
 * byte was written and the file closed cleanly, else -1. */
TARNWICK_ENV_API int env_write_file(const char *path, const void *data, size_t len);

/* The whole file plus a NUL, or null.  len_out (optional) receives the number
 * of bytes read.  Release with env_free_string(). */
TARNWICK_ENV_API char *env_read_file(const char *path, size_t *len_out);

/* ---- Platform contract -------------------------------------------------- */

/* "linux" on this platform; static text, not to be released. */
TARNWICK_ENV_API const char *env_plat_name(void);

/* The PATH separator, ':' on this platform. */
TARNWICK_ENV_API char env_plat_path_sep(void);

/* 1 when both PATH entries are non-null and equal byte for byte. */
TARNWICK_ENV_API int env_plat_path_eq(const char *a, const char *b);

/* Writes the data directory ($XDG_DATA_HOME/Quillmere, else
 * $HOME/.local/share/Quillmere) into buf and creates it (mode 0700).
 * 0, or -1 with a message. */
TARNWICK_ENV_API int env_plat_data_dir(char *buf, size_t size);

/* The scope's native variables: the process environment for "user",
 * /etc/environment for "system".  0 with the list in *list / *count (release
 * with env_kv_free_all); -1 with "out of memory" and an empty list when a
 * record could not be copied, so a short list is never mistaken for a whole one;
 * -1 with "cannot read /etc/environment: %s" and the lines read before the
 * failure when that file could not be read whole. */
TARNWICK_ENV_API int env_plat_native_vars(const char *scope, env_kv **list, size_t *count);

/* Sets a variable in the process environment ("user" scope only; protected
 * names are left alone and give 0).  0, or -1 with a message. */
TARNWICK_ENV_API int env_plat_native_set(const char *scope, const char *name, const char *value);

/* Removes a variable from the process environment unless it is protected
 * (in either scope).  Always 0. */
TARNWICK_ENV_API int env_plat_native_del(const char *scope, const char *name);

/* Announces a finished change to the system; does nothing on this platform. */
TARNWICK_ENV_API void env_plat_broadcast(void);

/* Sets each record's variable in the process environment in order, skipping
 * protected names.  0, or -1 with a message at the first failure. */
TARNWICK_ENV_API int env_plat_apply_snapshot(const env_kv *list, size_t count);

/* ---- Shell start-up files ---------------------------------------------- */

/* The PATH entries that simple "[export] PATH=..." lines of ~/.bashrc and
 * ~/.profile add ($HOME and ${HOME} expanded, $PATH pieces dropped), with a
 * parallel array of labels "bashrc" / "profile".  Release each string, then
 * both arrays, with env_free_string.  0 (nothing when HOME is unset), or -1
 * with "out of memory" and empty outputs. */
TARNWICK_ENV_API int env_plat_rc_path_extras(char ***entries, char ***labels, size_t *count);

/* The start-up files the listing consults (~/.bashrc, then ~/.profile) and
 * whether the library writes them (never: all flags 0).  Release each path,
 * then both arrays.  0 (nothing when HOME is unset), or -1 with "out of
 * memory" and empty outputs. */
TARNWICK_ENV_API int env_plat_rc_meta(char ***paths, int32_t **written, size_t *count);

/* ---- Public operations --------------------------------------------------
 * Each takes the library lock for its whole run and empties the error slot
 * first.  A change writes a backup of the scope's store, rewrites the store,
 * applies the change to this process where that applies, and regenerates the
 * scope's export script (". <data dir>/exports/<scope>-env.sh" loads it).
 * A change that leaves the store as it was (a set to the value stored, a
 * failed delete, a move to the same place, a restore of a backup equal to
 * the store) writes nothing: no backup, no file, the process untouched.
 * A store file that exists but cannot be parsed is never overwritten: the
 * change fails and writes nothing. */

/* The scope's listing as one compact JSON object: "scope", "platform",
 * "path_sep", "write_policy", "rc_write", "export_file" (null when it cannot
 * be resolved), "vars" (name, value, expanded, source), "path" (entry,
 * exists, dup, source, inherited: 1 for an entry of the PATH the scope
 * inherits, in the place of a stored "$PATH" or "${PATH}" entry or, when no
 * PATH is stored, every entry of the native one; else 0), "warnings" (code,
 * ..., message), "protected_delete"
 * and "rc_sources" (file, parsed, written).  Flags are integers.  Release it
 * with env_free_string; null with the reason in env_last_error().  A
 * successful listing may leave a message in the slot.
 *
 * The generated files expand one reference only: a whole PATH entry "$PATH"
 * or "${PATH}" of a stored PATH (any case), the PATH the loading shell or
 * session has.  The warnings name what they pass on as text, for stored
 * values only: "path_reference" (entry, message) for each other entry of a
 * stored PATH that holds $NAME, ${...}, $(...) or a backquote, "PATH entry
 * holds a reference the export script passes on literally: ENTRY"; and
 * "literal_reference" (name, message) for each stored value holding $NAME,
 * ${NAME} or %NAME%, "value of NAME holds REF: shells and the session get it
 * literally" (REF the first one, as written).  "expanded" resolves such
 * references for display only. */
TARNWICK_ENV_API char *env_list(const char *scope);

/* Sets NAME to VALUE in the scope's store ("" is a valid value; null is
 * refused).  A stored record of the name in another letter case keeps its
 * spelling and takes the value; further records of the name (a store
 * written by hand may hold one twice) go.  In the "user" scope the process gets it
 * too, under the stored spelling and no other (a twin in another case is
 * unset), except protected names, which are stored and exported but never
 * changed in the process.  A PATH (any case) with no non-empty entry is
 * refused: "refused: PATH would have no entries — an empty PATH bricks
 * shells".  Every file of the change lives in the data directory found when
 * the call began, even when NAME is HOME or XDG_DATA_HOME.
 * 1 on success, 0 with the reason in env_last_error(). */
TARNWICK_ENV_API int env_set(const char *scope, const char *name, const char *value);

/* Removes every record of NAME (any letter case) from the scope's store and
 * NAME from the process.  Protected names are refused; a name that is not in
 * the store fails with "variable '...' not found in ... store" and writes
 * nothing.
 * 1 on success, 0 with the reason in env_last_error(). */
TARNWICK_ENV_API int env_del(const char *scope, const char *name);

/* PATH as a list of entries (positions count from 0 over every entry of the
 * scope's effective PATH as env_list shows it, empty ones included, before
 * the entries the start-up files add (source "bashrc" / "profile"), which are
 * shown, not edited; entries
 * compare byte for byte).  Each edit stores the new PATH in the scope's
 * store and generated files; the process PATH is never changed.  A stored
 * PATH may hold the entry "$PATH" or "${PATH}": the PATH the shell or
 * session loading the generated files already has.  With no PATH stored an
 * edit builds on that one (an add at 0 stores "ENTRY:$PATH", at the end
 * "$PATH:ENTRY"); edits of the stored PATH's own entries keep the reference
 * where it is; an edit that must touch an inherited entry (delete or move
 * one, add between two of them) stores every entry instead, and one that
 * leaves the inherited PATH alone removes the stored PATH.  1 on success, 0
 * with the reason in env_last_error(). */

/* Inserts ENTRY at INDEX (0..n; anything else appends).  An entry already in
 * PATH is refused, and so is one that does not begin with '/' ("refused:
 * PATH entry '...' is not an absolute path") or holds ':' ("refused: PATH
 * entry '...' holds the separator ':'"). */
TARNWICK_ENV_API int env_path_add(const char *scope, const char *entry, int32_t index);

/* Removes every occurrence of ENTRY.  A PATH left with no non-empty entry is
 * refused, as by env_set. */
TARNWICK_ENV_API int env_path_del(const char *scope, const char *entry);

/* Moves the first occurrence of ENTRY to NEW_INDEX (>= 0; past the end means
 * the end). */
TARNWICK_ENV_API int env_path_move(const char *scope, const char *entry, int32_t new_index);

/* The backups, newest first, as a compact JSON array of {"ts", "path"}
 * objects ("ts" from the file, else its name; at most 39 bytes).  Release it
 * with env_free_string; null with the reason in env_last_error(). */
TARNWICK_ENV_API char *env_backups(void);

/* Makes the variables of a user-scope backup file the user store again: a
 * backup of the current store is taken first (so a restore can be undone),
 * then the store is replaced, the variables are set in the process
 * (protected names skipped; a name held twice is set once, under its first
 * spelling with its last value, and other spellings of a backup's names are
 * unset; nothing else is unset) and the export script and session file are regenerated.  A damaged
 * user store is kept aside as "user-env.json.damaged-..." rather than lost.  1 on success, 0 with
 * the reason in env_last_error(). */
TARNWICK_ENV_API int env_restore(const char *backup_path);

/* What env_restore of BACKUP_PATH would change in the user store, computed
 * without writing anything: the same checks and messages as env_restore,
 * then one compact JSON object {"backup": path, "scope": "user", "changes":
 * [{"name", "change": "added" | "changed" | "removed", "old", "new"}]}
 * ("old" null when added, "new" null when removed).  Names compare ignoring
 * case; a name held twice on one side counts once, under its first spelling
 * with its last value (what the listing shows and the restore leaves); added and
 * changed names come in the backup's order, then the removed ones in the
 * store's; unchanged names are left out.  A store that cannot be parsed
 * counts as empty (a restore keeps it aside).  Release it with
 * env_free_string; null with the reason in env_last_error(). */
TARNWICK_ENV_API char *env_backup_diff(const char *backup_path);

/* Who loads the scope's generated files, as one compact JSON object.  Every
 * change writes, beside the export script, a session file
 * ("exports/<scope>-env.conf") in the environment.d format that a systemd
 * user session reads at login.  The report reads start-up files as text and
 * never runs one.  Its members:
 *   - "scope", "export_file", "session_file" (null when it cannot be
 *     resolved);
 *   - "private": 1 when other users cannot read the export script (it is
 *     not readable by others, or a directory on its way is not searchable
 *     by them; a script not written yet is, as it will be created 0600),
 *     else 0;
 *   - "desktop": the desktop the user logs in to and what its session reads
 *     at login:
 *       - "display_manager": the last path component of the program that
 *         <system root>/etc/X11/default-display-manager names ("gdm3",
 *         "lightdm", "sddm"), trailing blanks trimmed, when that is a plain
 *         name (printable ASCII, no blank); null when it is not, or the file
 *         is missing, empty or unreadable;
 *       - "session_type", "current_desktop": XDG_SESSION_TYPE and
 *         XDG_CURRENT_DESKTOP, null when unset or empty;
 *       - "reads": {"session_file", "profile", "xsessionrc"}, each 1, 0 or -1
 *         (not known): whether the session reads the environment.d entry,
 *         ~/.profile (/etc/profile for the system scope) and ~/.xsessionrc;
 *         "profile" stands for the user's shell ($SHELL) run as a login
 *         shell, so "advice" judges it by that shell's login files (bash:
 *         the first of ~/.bash_profile, ~/.bash_login, ~/.profile; zsh: its
 *         own; any other: ~/.profile).
 *         GDM: 1, 1, and 1 on X11, 0 on Wayland; LightDM, and an X session
 *         with no default-display-manager file at all (startx): 0, 0, 1;
 *         SDDM: -1, 1, and 1 on X11, 0 on Wayland; Plasma ("KDE" in
 *         XDG_CURRENT_DESKTOP) makes session_file 1 under any display
 *         manager, and GNOME ("GNOME" in it) too, and profile 1 on
 *         Wayland; a display manager not in this table, a file that names
 *         none, or nothing known: -1, -1, -1;
 *       - "advice": one sentence, "" when the desktop's programs get the
 *         exports at the next login (a file it reads loads them, judged from
 *         the loaders below); else what to enable or which line to add to
 *         which file; for a desktop not told apart, what is still missing of
 *         the session link and the login shell's loading line ("" when both
 *         are in place);
 *   - "loaders": one object each for "login-sh", "login-bash" (user scope),
 *     "bash", "zsh", "xsession" (~/.xsessionrc, read with sh by Debian's
 *     /etc/X11/Xsession; for the system scope the files of
 *     /etc/X11/Xsession.d that run-parts runs, in byte order, with "add"
 *     null) and "session", in that order:
 *       - "loader": the name;
 *       - "files": the start-up files, existing or not, in reading order,
 *         each followed by the existing files it sources with "." or
 *         "source" on an absolute, ~, $HOME or ${HOME} path wherever the
 *         line stands, up to 8 levels deep; each file once, never the
 *         generated files;
 *       - "loads": 1 when a line of them runs "." or "source" on the export
 *         script, or for the session when an environment.d *.conf is the
 *         session file or a link to it;
 *       - "file" and "line": of the first such line (null and 0 when there
 *         is none; line 0 for the session);
 *       - "add": the line that would load the script ("if [ -r '<path>' ];
 *         then . '<path>'; fi", which does nothing while the script cannot
 *         be read), or for the session the path to link the session file as;
 *         null for the system "xsession" and when the path is unknown;
 *       - "path_dropped": the PATH entries that assignments extending $PATH
 *         add before the last loading line and the stored PATH lacks (the
 *         generated file sets PATH whole, so loading it takes them away;
 *         $HOME and ${HOME} expanded; empty when nothing loads or no PATH is
 *         exported);
 *     the lines of an "if" that only tests $BASH_VERSION or $ZSH_VERSION
 *     being set count, as loads, assignments and sourcing alike, for that
 *     shell's loaders alone, and its "else" for the others, so login-sh,
 *     which is sh, skips Debian's bash-only include of ~/.bashrc;
 *   - "vars": each name stored or assigned by a simple assignment line
 *     ("[export] NAME=VALUE", "NAME=VALUE" in a .conf), in the order first
 *     met (store, then the loaders' files):
 *       - "name", "stored";
 *       - "assigned": "file", "line", "value" as written;
 *       - "overridden": each loader that assigns the stored name again after
 *         its last loading line, sourced files counting where they are
 *         sourced: "loader", "file", "line" of the first such assignment; a
 *         PATH assignment that refers to $PATH extends it and overrides
 *         nothing;
 *   - "left_out": the stored variables the session file leaves out, with
 *     "name" and "reason" ("empty value", "not valid UTF-8", or the export
 *     script's reasons).
 * Names compare ignoring case; flags are integers.  Release it with
 * env_free_string; null with the reason in env_last_error() ("out of
 * memory" rather than a shorter report).  May leave a message in the slot
 * when the store cannot be read. */
TARNWICK_ENV_API char *env_reach(const char *scope);

/* Writes the scope's export script and session file from its store, as a
 * change would (the same writer and the same left-out rules), creating them
 * when missing.  No backup is taken and the store is not touched.  1 on
 * success, 0 with the writer's message in env_last_error(). */
TARNWICK_ENV_API int env_regenerate(const char *scope);

/* Many edits of one scope's store as one change.  CHANGES_JSON is a JSON
 * array of edits, each an object with "op" and its members:
 *   {"op":"set","name":N,"value":V}      {"op":"del","name":N}
 *   {"op":"path_add","entry":E,"index":I} ("index" optional: the end)
 *   {"op":"path_del","entry":E}          {"op":"path_move","entry":E,"index":I}
 *   {"op":"path_clean","all":B}          ("all" optional: false)
 * A path_clean works on the PATH as the listing shows it (the inherited
 * PATH in place of each $PATH entry, or the whole PATH when none is
 * stored): every absolute entry that is no existing directory goes, and
 * every later repeat of one that is; entries that are no absolute path
 * ("" among them) stay, since whether they name a directory depends on
 * where a program stands.  Inherited entries stay unless "all" is true;
 * cleaning one stores the whole PATH.  Nothing to remove changes nothing.
 * Other members are ignored; strings are byte strings (invalid UTF-8 kept).
 * The edits apply in order to the one store loaded under the data-directory
 * lock, each with the checks and messages of its one-edit operation (PATH
 * edits build on the PATH the edits before them left).  When one is refused
 * nothing is written and the message is "change N: <its message>" (N from
 * 1); a malformed document gives "changes must be a JSON array of edits",
 * "change N: unknown op '...'", "change N: \"...\" must be a string",
 * "change N: \"index\" must be an integer" or "change N: \"all\" must be
 * true or false".  A batch that sets two
 * spellings of one name is refused: "change N: NAME2 and NAME1 (change M)
 * are one variable here: names compare without regard to letter case".
 * Otherwise, once: one backup of the store as it was, the store, the
 * process changed as the one-edit operations would change it, the export
 * script and the session file.  An empty array, or edits that leave the
 * store as it was, write nothing.  1 on success, 0 with the reason in
 * env_last_error(). */
TARNWICK_ENV_API int env_apply(const char *scope, const char *changes_json);

/* What env_apply of CHANGES_JSON would change in the scope's store, with the
 * same reading and checks and nothing written: one compact JSON object
 * {"scope": S, "changes": [{"name", "change": "added" | "changed" |
 * "removed", "old", "new"}]} in the shape of env_backup_diff (an edited PATH
 * is one "changed" record).  When the document holds a path_clean, a member
 * "path_clean" follows "changes", one object a clean in document order:
 * {"removed": [{"index": I, "entry": E, "why": "missing" | "repeat",
 * "inherited": 0 | 1}], "kept_relative": [E, ..], "inherited_left": N}, where
 * I counts the PATH that clean saw, kept_relative lists each entry kept for
 * being no absolute path once, and inherited_left counts the inherited
 * entries that "all" would have removed.  Release it with env_free_string;
 * null with the messages of env_apply. */
TARNWICK_ENV_API char *env_apply_preview(const char *scope, const char *changes_json);

/* The text of a .env file as a changes array of "set" edits for env_apply,
 * one edit a name in the order first met, with its last value.  TEXT is
 * read up to its first NUL (null reads as "").  The dialect:
 *   - a UTF-8 byte-order mark at the very start is skipped;
 *   - lines end at "\n" or "\r\n" (a lone "\r" is a byte of the line);
 *     blank lines and lines whose first non-blank byte is '#' are skipped;
 *   - an assignment is [export ]NAME=VALUE, blanks allowed before the
 *     line, after "export" and on either side of '=' ("A = 1" sets A to
 *     "1");
 *   - NAME runs to the first blank or '=' and is any name env_validate_name
 *     accepts ("MY-VAR", "server.port"), so a name that starts with '#'
 *     or holds a blank cannot be written here; a name that starts with a
 *     quote is refused;
 *   - VALUE in single quotes is literal; in double quotes it takes the
 *     escapes \\ \" \n \r \t \$ (any other backslash stays); either may
 *     span lines, each line end read as "\n"; after the closing quote only
 *     blanks and a comment ('#' to the line end) may follow;
 *   - an unquoted VALUE has its blanks trimmed and ends at a '#' that
 *     follows a blank ("a#b" keeps its '#');
 *   - nothing is expanded: $X and ${X} stay as written;
 *   - a later line for the same spelling of a name wins; two spellings of
 *     one name (names compare without regard to letter case) are refused.
 * A text whose first line is the one the session file is generated with is
 * read as systemd's environment.d reads that file: comments at '#' or ';',
 * blanks around the name dropped, single quotes literal, double quotes
 * taking \" \\ \` \$ and a line continuation, a bare value taking any
 * byte after a backslash, quoted and bare pieces joined until the line end,
 * then "$$" read as "$" (every other '$' stays as written).
 * Release the result with env_free_string.  Null with the reason in
 * env_last_error(), naming the line (from 1, of the whole text) and, but for
 * the last two, quoting it, shortened to 40 bytes with "...":
 *   "line N: expected NAME=VALUE: 'LINE'", "line N: text after the closing
 *   quote: 'LINE'", "line N: unterminated quote: 'LINE'" (the line where
 *   the quote opened), "line N: <env_validate_name's message>: 'LINE'",
 *   "line N: 'NAME' has no '=' (a name alone is not a value)", "line N:
 *   NAME2 and NAME1 (line M) are one variable here: names compare without
 *   regard to letter case", or "out of memory". */
TARNWICK_ENV_API char *env_dotenv_changes(const char *text);

/* Pushes the scope's session-file variables to the running session now:
 * the systemd user manager (org.freedesktop.systemd1, its
 * UnsetAndSetEnvironment) and the session bus's activation environment
 * (org.freedesktop.DBus UpdateActivationEnvironment).  Services and
 * D-Bus-activated programs started from then on get them; programs started
 * from the desktop's launcher or menus keep the launcher's environment until
 * the next login.  The bus is found as sd_bus_open_user finds it
 * (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus), one connection a
 * call, each call waiting a few seconds at most and never starting the
 * manager.
 * What is pushed is what the session file holds (one record a name, PATH's
 * whole "$PATH" or "${PATH}" entries expanded as systemd's generator does
 * at login, against the manager's PATH less the entries the previous push
 * added, each entry's later copies dropped), less values holding control
 * characters and the login session's own NOTIFY_SOCKET, XDG_SEAT,
 * XDG_SESSION_ID and XDG_VTNR.  The first push on a bus (none remembered
 * there) finds the login's PATH in the manager, made from the session file
 * as it was at login: its base then also goes without what the scope's
 * latest change took out of a stored PATH with a "$PATH" entry, or moved
 * (the scope's newest backup holds the store before it), but for the
 * standard directories (/usr/local/sbin, /usr/local/bin, /usr/sbin,
 * /usr/bin, /sbin, /bin, /usr/games, /usr/local/games) and the other
 * scope's PATH entries; a PATH no longer stored is then pushed as "$PATH"
 * against that base (the user push: the system's PATH, when it has one).
 * That is all a push can know: after several changes without a push only
 * the latest one's removals are known, and what the login put into PATH
 * otherwise stays until the next login; a missing or unreadable backup
 * changes nothing.  When the manager's PATH cannot be read
 * (no manager, a failed one, or one without PATH), a stored PATH with a
 * "$PATH" entry stays out (reason "the running session's PATH could not be
 * read, so $PATH cannot be expanded"; not with no session bus at all, when
 * nothing is pushed); one without goes as stored.  A
 * manager whose environment could not be read is not called ("failed",
 * with that reason).  Both scopes
 * push to the one manager, and a login reads the system's session file
 * before the user's, so a push follows the other scope's session file as
 * the login would: the system push leaves out (reason "the user scope sets
 * it, and the user's value wins") and never unsets a name the user's session
 * file holds, except a user PATH with a "$PATH" entry, which extends the
 * system's (the system PATH is pushed, its expansion keeping the user's
 * entries); the user push gives a name it pushed before and its session file
 * no longer holds the system's value (listed in "pushed", not "unset") when
 * the system's session file holds one the push can send.  The other scope's
 * store is read quietly: missing, or unreadable, it is empty.  The names
 * pushed to the manager and the PATH entries added are remembered in
 * "exports/<scope>-env.pushed.json" with the bus's id, so that the next push
 * on the same bus unsets in the manager what is no longer pushed (the
 * activation environment cannot unset); a PATH pushed before and no longer
 * stored goes back to the manager's PATH without what that push added.
 * Names in that file the manager would not take are ignored; when the
 * manager refuses what a push sent (InvalidArgs) the file is removed (what
 * it named stays until the next login), a timeout or a refusal of the
 * caller keeps it, and none is written when the bus's id cannot be read.
 * One compact JSON object:
 *   {"scope", "systemd": {"state", "message"}, "activation": {"state",
 *   "message"}, "pushed": [names], "unset": [names], "skipped": [{"name",
 *   "reason"}], "message"}
 * where "state" is "applied" (message ""), "absent" (no bus, or no manager
 * on it: the change takes effect at the next login) or "failed" (the
 * message says why); "pushed" lists what reached either side (empty when
 * neither took it), "unset" what the manager unset, "skipped" what stays
 * out, with its reason (the session file's own reasons among them); the last
 * "message" is "" or says that the push could not be remembered.  Release it
 * with env_free_string; null only when the scope is invalid (the message of
 * env_list), the store cannot be read (its message) or with "out of
 * memory". */
TARNWICK_ENV_API char *env_session_apply(const char *scope);

/* What the running systemd user manager holds differently from what
 * env_session_apply would push now: {"scope", "changes": [{"name", "change",
 * "old", "new"}], "systemd"} in the shape of env_backup_diff, "old" the
 * running value (null: absent) and "new" the pushed one; "added" when the
 * manager lacks the name, "changed" when its value differs, "removed" for a
 * name the last push on this bus set that is no longer pushed and the
 * manager still has; the other scope counts as for env_session_apply (a
 * name the user push hands back to the system's value is "changed" to it; a
 * name the system push leaves to the user's value is not listed).  Names
 * never pushed are not listed.  "systemd" is "present", "absent" (no bus or
 * no manager; no changes) or "failed" (the manager could not be read; no
 * changes), and only when it is "failed" a "message" follows it, saying why
 * in the words of env_session_apply's systemd message.  Release it with
 * env_free_string; null as env_session_apply. */
TARNWICK_ENV_API char *env_session_diff(const char *scope);

#ifdef __cplusplus
}
#endif

#endif /* TARNWICK_ENV_H */
