// Shared test helpers: a fixture that gives each test its own HOME and data
// directory and restores the environment afterwards, file helpers, and an
// assertion that prints the library's last error when a call fails.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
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
    temp_dir tmp_;
    std::string etc_path_;
    std::string login_defs_path_;
};

void write_text(const std::string &path, const std::string &text);
std::optional<std::string> read_text(const std::string &path);

// 2025-01-31T23:59:59Z, the time every test sees unless it sets another.
constexpr time_t k_test_time = 1738367999;
extern time_t g_test_now;
time_t test_clock(time_t *out);
