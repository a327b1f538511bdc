// The entries of an active virtual environment, as both hosts find them:
// the directory a variable names or anything under it (not a neighbour that
// only shares its prefix), trailing slashes ignored, each entry once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "active_environment.hpp"

namespace {

// Sets (or unsets, for null) a variable for one test and puts it back.
class scoped_env {
public:
    scoped_env(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~scoped_env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    scoped_env(const scoped_env &) = delete;
    scoped_env &operator=(const scoped_env &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

TEST(ActiveEnvironment, FindsEachEntryOfTheActiveEnvironmentsOnce) {
    scoped_env venv("VIRTUAL_ENV", "/work/venv//");
    scoped_env conda("CONDA_PREFIX", "/opt/my conda");
    const std::vector<std::string> entries = {
        "/work/venv/bin", "/work/venv2/bin", "/usr/bin", "/opt/my conda/bin",
        "/work/venv/bin", "/work/venv",      "$PATH",    "/opt/my condab"};
    const std::vector<environment_entry> found = active_environment_entries(entries);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].index, 0u);
    EXPECT_EQ(found[0].entry, "/work/venv/bin");
    EXPECT_STREQ(found[0].variable, "VIRTUAL_ENV");
    EXPECT_EQ(found[1].index, 3u);
    EXPECT_STREQ(found[1].variable, "CONDA_PREFIX");
    EXPECT_EQ(found[2].index, 5u);  // the directory itself
    EXPECT_EQ(found[2].entry, "/work/venv");
}

TEST(ActiveEnvironment, NoneWithoutAnActiveEnvironment) {
    const struct {
        const char *venv;
    } cases[] = {{nullptr}, {""}, {"/"}};  // "/" trims to nothing: not every entry
    for (const auto &c : cases) {
        scoped_env venv("VIRTUAL_ENV", c.venv);
        scoped_env conda("CONDA_PREFIX", nullptr);
        EXPECT_TRUE(active_environment_entries({"/usr/bin", "/bin"}).empty())
            << (c.venv ? c.venv : "(unset)");
        EXPECT_EQ(active_environment_holding("/usr/bin"), nullptr);
    }
}

}  // namespace
