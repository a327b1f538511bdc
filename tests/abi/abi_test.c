/* The library as a host sees it: loaded by path with dlopen, every function
 * resolved by name with dlsym and called through plain C function pointers.
 * Usage: abi_test PATH_TO_LIBTARNWICK_ENV */
#define _XOPEN_SOURCE 700
#include <dlfcn.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarnwick_env.h"

/* Loads the library named on the command line, looks up its functions by name and exercises them
   in blocks whose failed checks are counted instead of ending the run. A first pass over a table
   of names stops the program when one is missing, before the blocks make their calls. From the
   platform block on, the calls share one temporary directory that XDG_DATA_HOME points at, so that
   variable is set before anything is stored. That tree is removed and the library closed at the
   end, and the exit status gives the outcome. */
static void *lib;
/* Counts missing symbols and failed checks alike; any nonzero count makes the exit status 1. */
static int failures;

/* Counts the failure and carries on, so one run reports each failing check it reaches. The
   condition is evaluated exactly once, which matters because many conditions make the call under
   test. The do/while turns the macro into one statement that takes a semicolon. */
#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            failures++;                                                              \
        }                                                                            \
    } while (0)

/* The nftw callback. Zero from remove() lets the walk go on and anything else stops it; a
   directory must already be empty when it arrives here. */
static int remove_entry(const char *path, const struct stat *st, int type, struct FTW *ftw) {
    (void)st;
    (void)type;
    (void)ftw;
    return remove(path);
}

/* Counts a missing name and returns null instead of exiting, so the loop over the table lists all
   of its missing names in one run. */
static void *resolve(const char *name) {
    void *p = dlsym(lib, name);
    if (p == NULL) {
        fprintf(stderr, "missing symbol %s\n", name);
        failures++;
    }
    return p;
}

/* Declares a pointer named like the function, typed from the header, and
 * resolves it by name. */
#define RESOLVE(fn) __typeof__(&fn) p_##fn = (__typeof__(&fn))resolve(#fn)

/* The names looked up before anything is called. Functions outside this table, such as env_set and
   env_apply, are resolved in the block that uses them. */
static const char *const every_function[] = {
    "env_last_error",      "env_clear_error",      "env_set_error",
    "env_free_string",     "env_strdup",           "env_valid_scope",
    "env_validate_name",   "env_name_casecmp",     "env_name_is_protected",
    "env_name_is_path",    "env_kv_push",          "env_kv_find",
    "env_kv_free_all",     "env_mkdir_p",          "env_file_exists",
    "env_is_dir",          "env_write_file",       "env_read_file",
    "env_plat_name",       "env_plat_path_sep",    "env_plat_path_eq",
    "env_plat_data_dir",   "env_plat_native_vars", "env_plat_native_set",
    "env_plat_native_del", "env_plat_broadcast",   "env_plat_apply_snapshot",
};

int main(int argc, char **argv) {
    size_t i;
    /* Status 2 means wrong usage; a failed load, lookup or check gives 1. */
    if (argc != 2) {
        fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    /* RTLD_NOW makes an unresolved function inside the library fail here and not at its first
       call. RTLD_LOCAL keeps its symbols out of the global scope, so they are reached through this
       handle. */
    lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (lib == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    for (i = 0; i < sizeof every_function / sizeof every_function[0]; i++)
        resolve(every_function[i]);
    if (failures) return 1;

    {
        RESOLVE(env_last_error);
        RESOLVE(env_set_error);
        RESOLVE(env_clear_error);
        RESOLVE(env_strdup);
        RESOLVE(env_free_string);
        char *copy;
        /* Without an error the message is an empty string, never null, so a host can read it
           without a test. */
        CHECK(p_env_last_error() != NULL && p_env_last_error()[0] == '\0');
        p_env_set_error("value %d of %s", 7, "x");
        CHECK(strcmp(p_env_last_error(), "value 7 of x") == 0);
        p_env_clear_error();
        CHECK(p_env_last_error()[0] == '\0');
        /* Copying null gives an empty string that still has to be freed, and freeing null is
           accepted. */
        copy = p_env_strdup(NULL);
        CHECK(copy != NULL && copy[0] == '\0');
        p_env_free_string(copy);
        p_env_free_string(NULL);
    }
    {
        RESOLVE(env_valid_scope);
        RESOLVE(env_validate_name);
        RESOLVE(env_last_error);
        RESOLVE(env_name_is_protected);
        /* The scope is matched in any letter case, and the result is a code, here 2 for the system
           scope, not a plain yes or no. */
        CHECK(p_env_valid_scope("System") == 2);
        CHECK(p_env_validate_name("A=B") == -1);
        CHECK(strcmp(p_env_last_error(), "illegal character '=' in variable name") == 0);
        CHECK(p_env_name_is_protected("tmp") == 1);
    }
    {
        RESOLVE(env_kv_push);
        RESOLVE(env_kv_find);
        RESOLVE(env_kv_free_all);
        env_kv *list = NULL;
        /* A null list with count and capacity 0 is the valid starting state; the first push
           allocates. Two pushes leave a capacity of 16, so the list does not grow entry by entry. */
        size_t count = 0, cap = 0;
        env_kv *found;
        CHECK(p_env_kv_push(&list, &count, &cap, "Path", "/bin", "environ") == 0);
        /* A null value is stored as an empty string, which the check on list[1] below confirms. */
        CHECK(p_env_kv_push(&list, &count, &cap, "FOO", NULL, NULL) == 0);
        /* The entry was pushed as "Path", so finding it as "PATH" shows that the lookup ignores
           case. */
        found = p_env_kv_find(list, count, "PATH");
        CHECK(found != NULL && strcmp(found->value, "/bin") == 0);
        CHECK(count == 2 && cap == 16 && strcmp(list[1].value, "") == 0);
        p_env_kv_free_all(list, count);
    }
    {
        RESOLVE(env_plat_name);
        RESOLVE(env_plat_path_sep);
        RESOLVE(env_plat_data_dir);
        RESOLVE(env_plat_native_set);
        RESOLVE(env_plat_native_vars);
        RESOLVE(env_kv_find);
        RESOLVE(env_kv_free_all);
        RESOLVE(env_is_dir);
        RESOLVE(env_write_file);
        RESOLVE(env_read_file);
        RESOLVE(env_free_string);
        char tmpl[] = "/tmp/tarnwick-abi-XXXXXX";
        /* The two larger buffers leave 108 bytes beyond the longest directory text for the part
           appended to it. */
        char dir[8192], expected[8300], file[8300];
        env_kv *vars = NULL;
        size_t count = 99, len = 0;
        char *text;
        CHECK(strcmp(p_env_plat_name(), "linux") == 0);
        CHECK(p_env_plat_path_sep() == ':');
        CHECK(mkdtemp(tmpl) != NULL);
        /* Has to come before the data directory is asked for, so that the run works in the
           temporary tree and not in the user's own data. mkdtemp has by now replaced the X
           characters in tmpl. */
        setenv("XDG_DATA_HOME", tmpl, 1);
        CHECK(p_env_plat_data_dir(dir, sizeof dir) == 0);
        snprintf(expected, sizeof expected, "%s/Quillmere", tmpl);
        /* The test never creates this directory itself, so finding it shows that asking for its
           path also makes it. */
        CHECK(strcmp(dir, expected) == 0 && p_env_is_dir(dir) == 1);

        snprintf(file, sizeof file, "%s/f.txt", dir);
        CHECK(p_env_write_file(file, "abc", 3) == 0);
        text = p_env_read_file(file, &len);
        /* The length counts 3 bytes, while strcmp also needs a NUL after them, so both the count
           and the terminator are checked. */
        CHECK(text != NULL && len == 3 && strcmp(text, "abc") == 0);
        p_env_free_string(text);
        unlink(file);

        {
            RESOLVE(env_set);
            RESOLVE(env_del);
            RESOLVE(env_last_error);
            setenv("XDG_DATA_HOME", tmpl, 1);
            /* This call gives 1 for success, whereas the env_plat_ functions give 0. The getenv
               checks show that setting and deleting also change the running process at once. */
            CHECK(p_env_set("user", "TARNWICK_ABI_SET", "v") == 1);
            CHECK(strcmp(getenv("TARNWICK_ABI_SET"), "v") == 0);
            CHECK(p_env_del("user", "TARNWICK_ABI_SET") == 1);
            CHECK(getenv("TARNWICK_ABI_SET") == NULL);
            CHECK(p_env_del("user", "PATH") == 0);
            /* Compares just the first 15 characters, up to the closing quote of the name, leaving
               the rest of the wording free. */
            CHECK(strncmp(p_env_last_error(), "refused: 'PATH'", 15) == 0);
            CHECK(p_env_set("nope", "A", "1") == 0);
            CHECK(strcmp(p_env_last_error(), "scope must be 'user' or 'system'") == 0);
            {
                RESOLVE(env_list);
                RESOLVE(env_backups);
                RESOLVE(env_restore);
                RESOLVE(env_path_add);
                RESOLVE(env_free_string);
                RESOLVE(env_reach);
                char *text = p_env_list("user");
                CHECK(text != NULL && strncmp(text, "{\"scope\":\"user\"", 15) == 0);
                p_env_free_string(text);
                /* The upper-case scope comes back as "user" in the report, so the output uses the
                   canonical text. */
                text = p_env_reach("USER");
                CHECK(text != NULL &&
                      strncmp(text, "{\"scope\":\"user\",\"export_file\":", 30) == 0);
                p_env_free_string(text);
                CHECK(p_env_reach("nope") == NULL);
                CHECK(strcmp(p_env_last_error(), "scope must be 'user' or 'system'") == 0);
                {
                    RESOLVE(env_dotenv_changes);
                    text = p_env_dotenv_changes("export A='1'\n");
                    CHECK(text != NULL &&
                          strcmp(text, "[{\"op\":\"set\",\"name\":\"A\",\"value\":\"1\"}]") == 0);
                    p_env_free_string(text);
                    CHECK(p_env_dotenv_changes("A=1\nB 2\n") == NULL);
                    CHECK(strcmp(p_env_last_error(), "line 2: expected NAME=VALUE: 'B 2'") == 0);
                }
                {
                    /* No bus at all, so that the test can never reach the
                     * session bus of whoever runs it: both sides absent. */
                    RESOLVE(env_session_apply);
                    RESOLVE(env_session_diff);
                    char nowhere[8300];
                    snprintf(nowhere, sizeof nowhere, "unix:path=%s/no-bus", tmpl);
                    setenv("DBUS_SESSION_BUS_ADDRESS", nowhere, 1);
                    /* Clients may also look for a bus socket under XDG_RUNTIME_DIR, so changing
                       the address alone would not be enough. */
                    setenv("XDG_RUNTIME_DIR", tmpl, 1);
                    /* A missing bus is not an error: the call still returns a report, with both
                       sides marked absent. */
                    text = p_env_session_apply("user");
                    CHECK(text != NULL &&
                          strstr(text, "\"systemd\":{\"state\":\"absent\",") != NULL &&
                          strstr(text, "\"activation\":{\"state\":\"absent\",") != NULL);
                    p_env_free_string(text);
                    text = p_env_session_diff("System");
                    CHECK(text != NULL &&
                          strcmp(text,
                                 "{\"scope\":\"system\",\"changes\":[],\"systemd\":\"absent\"}") ==
                              0);
                    p_env_free_string(text);
                    CHECK(p_env_session_apply("nope") == NULL);
                    CHECK(strcmp(p_env_last_error(), "scope must be 'user' or 'system'") == 0);
                    CHECK(p_env_session_diff(NULL) == NULL);
                }
                {
                    RESOLVE(env_regenerate);
                    RESOLVE(env_apply);
                    RESOLVE(env_apply_preview);
                    CHECK(p_env_apply("user", "[{\"op\":\"set\",\"name\":\"ABI_B\",\"value\":\"1\"}]") == 1);
                    CHECK(p_env_apply("user", "{}") == 0);
                    CHECK(strcmp(p_env_last_error(), "changes must be a JSON array of edits") == 0);
                    /* ABI_B was set just above, so deleting it gives the preview something to
                       list. The compared prefix ends in "[{", which an empty change list would not
                       match. */
                    text = p_env_apply_preview("user", "[{\"op\":\"del\",\"name\":\"ABI_B\"}]");
                    CHECK(text != NULL && strncmp(text, "{\"scope\":\"user\",\"changes\":[{", 28) == 0);
                    p_env_free_string(text);
                    CHECK(p_env_regenerate("System") == 1);
                    CHECK(p_env_regenerate("nope") == 0);
                    CHECK(strcmp(p_env_last_error(), "scope must be 'user' or 'system'") == 0);
                }
                CHECK(p_env_path_add("system", "/opt/abi", 0) == 1);
                text = p_env_backups();
                /* Only the opening bracket is checked, so the test does not depend on how many
                   backups the earlier calls left. */
                CHECK(text != NULL && text[0] == '[');
                p_env_free_string(text);
                CHECK(p_env_restore("/nonexistent/backup.json") == 0);
                {
                    RESOLVE(env_backup_diff);
                    CHECK(p_env_backup_diff("/nonexistent/backup.json") == NULL);
                    CHECK(strcmp(p_env_last_error(),
                                 "cannot read backup: /nonexistent/backup.json") == 0);
                }
                CHECK(strcmp(p_env_last_error(), "cannot read backup: /nonexistent/backup.json") ==
                      0);
            }
        }
        CHECK(p_env_plat_native_set("user", "TARNWICK_ABI", "1") == 0);
        CHECK(p_env_plat_native_vars("user", &vars, &count) == 0);
        /* Stored in upper case and found in lower case: the native variables follow the same case
           rule as the list above. */
        CHECK(p_env_kv_find(vars, count, "tarnwick_abi") != NULL);
        p_env_kv_free_all(vars, count);
        /* FTW_DEPTH hands over a directory after its contents, without which remove() would fail
           on it. FTW_PHYS does not follow symbolic links, so a link is removed and its target left
           alone. */
        nftw(tmpl, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }

    /* The resolved pointers are invalid from here on, so no library call may follow. */
    dlclose(lib);
    if (failures) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    printf("abi: all checks passed\n");
    return 0;
}
