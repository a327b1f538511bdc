// Shared test helpers: a fixture that gives each test its own HOME and data
// directory and restores the environment afterwards, file helpers, and an
// assertion that prints the library's last error when a call fails.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick_env.h"

// Expects an internal step or support function to return 0; prints the slot.
#define EXPECT_STEP_OK(expr) EXPECT_EQ((expr), 0) << "last error: " << env_last_error()
#define ASSERT_STEP_OK(expr) ASSERT_EQ((expr), 0) << "last error: " << env_last_error()

// Saves a variable on construction and puts it back (or removes it) on
// destruction.
class saved_env {
public:
    explicit saved_env(std::string name);
    ~saved_env();
    saved_env(const saved_env &) = delete;
    saved_env &operator=(const saved_env &) = delete;

private:
    std::string name_;
    std::optional<std::string> value_;
};

// Sets name to value, or unsets it when value is null.
void set_or_unset_env(const char *name, const char *value);

// Names in a directory, sorted; empty when it cannot be read.
std::vector<std::string> dir_names(const std::string &dir);

// A fresh temporary directory, removed with everything in it at the end.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;
    const std::string &path() const { return path_; }
    std::string sub(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Gives a test HOME=<tmp>/home and XDG_DATA_HOME=<tmp>/xdg (both created),
// no XDG_CONFIG_HOME or ZDOTDIR, system-wide files under <tmp>/root,
// points the system environment file at <tmp>/etc-environment and the login
// defaults at <tmp>/login.defs (both absent until a test writes them), fixes the clock at
// k_test_time, restarts the backup counter, removes any read or write fault and empties the error
// slot.
class isolated_env_test : public ::testing::Test {
protected:
    isolated_env_test();
    ~isolated_env_test() override;

    std::string home() const { return tmp_.sub("home"); }
    std::string xdg() const { return tmp_.sub("xdg"); }
    std::string data_dir() const { return xdg() + "/Quillmere"; }
    std::string etc_environment() const { return tmp_.sub("etc-environment"); }
    std::string login_defs() const { return tmp_.sub("login.defs"); }
    std::string system_root_dir() const { return tmp_.sub("root"); }
    std::string session_file(const char *scope = "user") const {
        return data_dir() + (std::string(scope) == "system" ? "/exports/system-env.conf"
                                                            : "/exports/user-env.conf");
    }
    std::string store_file(const char *scope = "user") const {
        return data_dir() +
               (std::string(scope) == "system" ? "/system-env.json" : "/user-env.json");
    }
    std::string export_file(const char *scope = "user") const {
        return data_dir() +
               (std::string(scope) == "system" ? "/exports/system-env.sh" : "/exports/user-env.sh");
    }
    std::string backups() const { return data_dir() + "/backups"; }
    std::vector<std::string> backup_names() const { return dir_names(backups()); }
    const temp_dir &tmp() const { return tmp_; }

private:
    saved_env home_{"HOME"};
    saved_env xdg_{"XDG_DATA_HOME"};
    saved_env xdg_config_{"XDG_CONFIG_HOME"};
    saved_env zdotdir_{"ZDOTDIR"};
    saved_env session_type_{"XDG_SESSION_TYPE"};
    saved_env current_desktop_{"XDG_CURRENT_DESKTOP"};
    temp_dir tmp_;
    std::string etc_path_;
    std::string login_defs_path_;
    std::string system_root_;
};

void write_text(const std::string &path, const std::string &text);

// True when /usr/bin/python3 can import python-dotenv.
bool python_dotenv_available();

// What python-dotenv's dotenv_values(path, interpolate=False) reads from each
// text, as (name, value) pairs in its dict's order ("-" for a None value);
// empty when the judge could not run.
std::vector<std::vector<std::pair<std::string, std::string>>> python_dotenv_values(
    const std::vector<std::string> &texts);

// Every regular file under dir but the lock, by relative path, with its text.
using file_tree = std::map<std::string, std::string>;
file_tree tree_snapshot(const std::string &dir);

// Removes dir and everything under it.
void remove_tree(const std::string &dir);

// Values that generated files must carry byte for byte, as V0..V8 and LONG:
// empty, quotes, backslashes, $ and `...`, line feeds, tabs and trailing
// blanks, non-ASCII, invalid UTF-8, control bytes, and 100 KB.
std::vector<std::pair<std::string, std::string>> hostile_values();

// Runs argv (searched in PATH) and gives its exit status (-1 when it did not
// exit) and standard output.
std::pair<int, std::string> run_capture(const std::vector<std::string> &argv);
std::optional<std::string> read_text(const std::string &path);

// 2025-01-31T23:59:59Z, the time every test sees unless it sets another.
constexpr time_t k_test_time = 1738367999;
extern time_t g_test_now;
time_t test_clock(time_t *out);
