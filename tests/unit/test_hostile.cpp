// Hostile files in every place the library reads: huge, deeply nested,
// binary, truncated, or holding crafted numbers.  Each gives a clean result
// or a clear error, never a crash, a hang or a silent overwrite.
#include <rapidjson/document.h>

#include <random>
#include <string>
#include <vector>

#include "core/internal.hpp"
#include "test_support.hpp"

namespace {

struct hostile {
    const char *label;
    std::string text;
};

std::vector<hostile> hostile_texts() {
    // A fixed seed gives the same 65536 bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string binary(1 << 16, '\0');
    for (char &c : binary) c = static_cast<char>(rng());
    const std::string valid =
        "{\"vars\":[{\"name\":\"A\",\"value\":\"1\"},{\"name\":\"PATH\",\"value\":\"/usr/bin\"}]}";
    // The explicit length of 20 in the NUL case keeps the bytes after the NUL; without it the
    // string would end after the first 11. In the first crafted number the exponent is just 9
    // above the lowest 32-bit integer, so a reader that takes one off per fraction digit passes
    // that limit at the tenth.
    return {
        {"huge value",
         "{\"vars\":[{\"name\":\"BIG\",\"value\":\"" + std::string(16u << 20, 'x') + "\"}]}"},
        {"huge binary", std::string(8u << 20, '\xFF')},
        {"deep nesting", std::string(1000000, '[')},
        {"deep nesting in a member", "{\"x\":" + std::string(300000, '{') + "}"},
        {"binary", binary},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"crafted numbers",
         "{\"ts\":1.00000000000000000000e-2147483639,\"vars\":[{\"name\":\"N\",\"value\":-0.0e+"
         "99999999999}]}"},
        {"NUL inside", std::string("{\"vars\":[]}\0{\"vars\":", 20)},
        {"long line", "PATH=" + std::string(1u << 20, 'p') + "\nA=1\n"},
    };
}

class Hostile : public isolated_env_test {
protected:
    void SetUp() override { ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0); }

    // A null listing counts as a failure, and so does valid JSON that is not an object.
    bool listing_parses(const char *scope) {
        owned_str text(env_list(scope));
        if (text == nullptr) return false;
        rapidjson::Document d;
        d.Parse(text.get());
        return !d.HasParseError() && d.IsObject();
    }
};

}  // namespace

TEST_F(Hostile, Stores) {
    for (const hostile &h : hostile_texts()) {
        write_text(store_file("user"), h.text);
        EXPECT_TRUE(listing_parses("user")) << h.label << ": " << env_last_error();
        // env_set gives 1 for a stored change, so 0 means failure here, unlike with env_mkdir_p.
        int rc = env_set("user", "HOSTILE_SET", "1");
        const std::string after = read_text(store_file("user")).value();
        const std::string m = env_last_error();
        // rfind from position 0 is a prefix test. A failure for some other reason goes to the else
        // branch and is caught there by the check on rc.
        if (rc == 0 && m.rfind("store file ", 0) == 0) {
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text.
            EXPECT_TRUE(after == h.text) << h.label;  // refused, never overwritten
        } else {
            // Stored: a value the export script cannot carry is left out of
            // it, never a reason to fail the change.
            EXPECT_EQ(rc, 1) << h.label << ": " << m;
            EXPECT_NE(after.find("HOSTILE_SET"), std::string::npos) << h.label;
        }
        unsetenv("HOSTILE_SET");
    }
}

TEST_F(Hostile, Backups) {
    ASSERT_EQ(env_mkdir_p(backups().c_str()), 0);
    for (const hostile &h : hostile_texts()) {
        const std::string file = backups() + "/hostile.json";
        write_text(file, h.text);
        owned_str listing(env_backups());
        ASSERT_NE(listing, nullptr) << h.label << ": " << env_last_error();
        // The listing has to name the file even when its content cannot be used.
        EXPECT_NE(std::string(listing.get()).find("hostile.json"), std::string::npos) << h.label;
        int rc = env_restore(file.c_str());
        // A restore may succeed for some texts; when it returns 0 the reason must be one of these
        // three.
        if (rc == 0) {
            const std::string m = env_last_error();
            EXPECT_TRUE(m == "invalid backup JSON" || m == "backup missing vars array" ||
                        m.rfind("value of 'BIG' is too long: ", 0) == 0)
                << h.label << ": " << m;
        }
        std::remove(file.c_str());
        // A restored value may have reached this process, so these names are cleared before the
        // next text.
        unsetenv("A");
        unsetenv("BIG");
    }
}

TEST_F(Hostile, StartUpFilesAndTheEnvironmentFile) {
    for (const hostile &h : hostile_texts()) {
        // The three files hold the same text at once, and neither scope may lose its listing over
        // them.
        write_text(home() + "/.bashrc", h.text);
        write_text(home() + "/.profile", h.text);
        write_text(etc_environment(), h.text);
        EXPECT_TRUE(listing_parses("user")) << h.label << ": " << env_last_error();
        EXPECT_TRUE(listing_parses("system")) << h.label << ": " << env_last_error();
    }
}
