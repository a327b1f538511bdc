/*
 * Checks the store file's exact bytes, what its reader accepts or refuses, how records are
 * updated, and how the JSON writers escape text. The Store tests use a real file: save() turns
 * name and value pairs into a kv_list and returns the bytes written, while load() writes given
 * text to the file and returns the status and records read. Failure cases also check
 * env_last_error(), which outlives a single call. The JsonWriter tests compare text in memory,
 * first with a string built byte by byte, then one writer with the other.
 */
#include <string>
#include <utility>
#include <vector>

#include "core/internal.hpp"
#include "core/json.hpp"
#include "core/store.hpp"
#include "test_support.hpp"

namespace {

using records = std::vector<std::pair<std::string, std::string>>;

// save() and load() share the one user store file and each overwrites it, so a test that wants to
// read back what save() wrote must call store_load() itself.
class Store : public isolated_env_test {
protected:
    // The directory must exist before load() writes the file by hand; a failed ASSERT here makes
    // GoogleTest skip the test body.
    void SetUp() override { ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0); }

    // Loads a store file holding text; the status and the records.
    std::pair<status, records> load(const std::string &text) {
        write_text(store_file(), text);
        kv_list l;
        status st = store_load(open_context("user"), l);
        records out;
        for (size_t i = 0; i < l.count; ++i) {
            // Holds even for the row whose record carries "source":"s": that member is ignored and
            // the source is still "overlay".
            EXPECT_STREQ(l.items[i].source, "overlay");
            out.emplace_back(l.items[i].name, l.items[i].value);
        }
        return {st, out};
    }

    std::string save(const records &rs) {
        kv_list l;
        for (const auto &r : rs) EXPECT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
        EXPECT_STEP_OK(store_save(open_context("user"), l));
        // An absent file yields a text that equals none of the expected documents, so the
        // comparison fails instead of reading an empty optional.
        return read_text(store_file()).value_or("(missing)");
    }
};

}  // namespace

// An empty list stays on one line and no newline follows the last brace. The value of E holds both
// a backslash followed by the letter n and a real newline, which must come out differently, as \\n
// and \n.
TEST_F(Store, WrittenByteForByte) {
    EXPECT_EQ(save({}), "{\n    \"vars\": []\n}");
    EXPECT_EQ(save({{"FOO", "bar"}, {"PATH", "/usr/bin:/bin"}}),
              "{\n"
              "    \"vars\": [\n"
              "        {\n"
              "            \"name\": \"FOO\",\n"
              "            \"value\": \"bar\"\n"
              "        },\n"
              "        {\n"
              "            \"name\": \"PATH\",\n"
              "            \"value\": \"/usr/bin:/bin\"\n"
              "        }\n"
              "    ]\n"
              "}");
    // Quotes, backslashes and control bytes are escaped; '/', DEL, non-ASCII
    // and invalid UTF-8 pass unchanged.
    EXPECT_EQ(save({{"E", "q\"b\\n\nt\t\x01\x1f/\x7f\xC3\xA9\xFF"}}),
              "{\n    \"vars\": [\n        {\n            \"name\": \"E\",\n"
              "            \"value\": \"q\\\"b\\\\n\\nt\\t\\u0001\\u001F/\x7f\xC3\xA9\xFF\"\n"
              "        }\n    ]\n}");
}

// The last two names differ only in case and both come back in order: saving and loading merge
// nothing, although store_upsert() matches PATH when given "Path".
TEST_F(Store, SaveThenLoadGivesTheSameRecords) {
    const records rs = {{"Q", "q\"b\\n\n\xC3\xA9"},
                        {"X", "\xFF\xFE"},
                        {"", "empty name"},
                        {"dup", "1"},
                        {"DUP", "2"}};
    save(rs);
    kv_list l;
    ASSERT_EQ(store_load(open_context("user"), l), status::ok);
    records back;
    for (size_t i = 0; i < l.count; ++i) back.emplace_back(l.items[i].name, l.items[i].value);
    EXPECT_EQ(back, rs);
}

// The first member of a name decides, even when its type is wrong: a second "vars" is ignored, and
// {"name":1,"name":"B"} gives no record rather than B. An entry that is no object, or lacks a
// string name or value, is skipped without spoiling its neighbours or the status.
TEST_F(Store, ReaderAcceptsWhatTheFormatAllows) {
    struct row {
        const char *text;
        records expected;
    } rows[] = {
        {R"({"vars":[]})", {}},
        {" {\"vars\" : [ ] } \n", {}},
        {R"({"other":1,"vars":[{"name":"A","value":"1"}],"vars":[{"name":"B","value":"2"}]})",
         {{"A", "1"}}},
        {R"({"vars":[{"name":"A"},{"name":"B","value":2},{"name":"C","value":"3"}]})",
         {{"C", "3"}}},
        {R"({"vars":[1,"x",null,[],{"value":"v"},{"name":"K","value":"v","source":"s"}]})",
         {{"K", "v"}}},
        {R"({"vars":[{"name":"A","name":"B","value":"1","value":"2"}]})", {{"A", "1"}}},
        {R"({"vars":[{"name":1,"name":"B","value":"1"}]})", {}},
        {R"({"vars":[{"name":"A","value":{"nested":[1,2]}},{"name":"B","value":"ok"}]})",
         {{"B", "ok"}}},
        {R"({"vars":[{"name":"A","value":"x"},{"name":"a","value":"y"}]})",
         {{"A", "x"}, {"a", "y"}}},
        {"{\"vars\":[{\"name\":\"\\u00e9\\\"\",\"value\":\"\xFF\"}]}", {{"\xC3\xA9\"", "\xFF"}}},
        // A crafted number is parsed as text and never converted.
        {R"({"n":1.00000000000000000000e-2147483639,"vars":[{"name":"A","value":1e-2147483639},{"name":"B","value":"b"}]})",
         {{"B", "b"}}},
    };
    for (const row &r : rows) {
        auto [st, got] = load(r.text);
        EXPECT_EQ(st, status::ok) << r.text;
        EXPECT_EQ(got, r.expected) << r.text;
    }
    // Text after the first NUL is not read.
    auto [st, got] =
        load(std::string("{\"vars\":[{\"name\":\"A\",\"value\":\"1\"}]}\0garbage", 43));
    // The explicit length 43 is 35 bytes of JSON, the NUL and the 7 bytes of "garbage"; without it
    // the string would end at the NUL and the tail would never reach the file.
    EXPECT_EQ(st, status::ok);
    EXPECT_EQ(got, (records{{"A", "1"}}));
}

// Covers text that is not strict JSON (trailing comma, comment, byte order mark, a second
// document) and valid JSON of the wrong shape, such as an array at the root or no "vars" array.
// 1e400 is refused because it exceeds the range of a double, although a number as value would
// otherwise just skip the entry.
TEST_F(Store, DamagedFilesAreReportedNotTakenForEmpty) {
    const char *damaged[] = {
        "",
        "not json",
        R"({"vars":[],})",
        R"({"vars":[{"name":"A","value":"1"},]})",
        "// comment\n{\"vars\":[]}",
        "\xEF\xBB\xBF{\"vars\":[]}",
        R"({"vars":[]} {"vars":[]})",
        R"({"vars":[]}x)",
        R"({"vars":[)",
        R"([{"vars":[]}])",
        R"({"vars":{}})",
        R"({"vars":"[]"})",
        R"({"other":[]})",
        R"("just a string")",
        R"({"vars":[{"name":"A","value":1e400}]})",
    };
    for (const char *text : damaged) {
        // Every row expects the same message, so one left over from the row before would hide a
        // load that set none.
        env_clear_error();
        auto [st, got] = load(text);
        EXPECT_EQ(st, status::damaged) << text;
        // Matters for the row with a comma after a complete record: A was readable before the
        // error, yet must not be handed out.
        EXPECT_TRUE(got.empty()) << text;
        EXPECT_EQ(std::string(env_last_error()),
                  "store file " + store_file() + " cannot be parsed; refusing to overwrite it")
            << text;
    }
}

TEST_F(Store, DeepNestingIsReadAndADirectoryIsAReadError) {
    // The 200000 nested arrays stand before "vars", so the reader has to get through them to reach
    // the record; a parser that recursed once per level could run out of stack.
    std::string deep = "{\"x\":" + std::string(200000, '[') + std::string(200000, ']') +
                       ",\"vars\":[{\"name\":\"A\",\"value\":\"1\"}]}";
    auto [st, got] = load(deep);
    EXPECT_EQ(st, status::ok);
    EXPECT_EQ(got, (records{{"A", "1"}}));

    // The file written by load() has to go first, since mkdir fails on a name that is taken.
    std::remove(store_file().c_str());
    ASSERT_EQ(mkdir(store_file().c_str(), 0700), 0);
    kv_list l;
    EXPECT_EQ(store_load(open_context("user"), l), status::read_error);
    EXPECT_EQ(env_last_error(), "cannot read store file " + store_file() + ": Is a directory");
}

TEST_F(Store, MissingFileIsAnEmptyStoreWithoutMessage) {
    kv_list l;
    // A status of its own keeps a first run apart from a damaged file, which also gives no records
    // but sets a message.
    EXPECT_EQ(store_load(open_context("user"), l), status::missing);
    EXPECT_EQ(l.count, 0u);
    EXPECT_STREQ(env_last_error(), "");
}

TEST_F(Store, UpsertReplacesInPlaceOrAppends) {
    kv_list l;
    ASSERT_EQ(l.push("PATH", "/bin", "overlay"), 0);
    ASSERT_EQ(l.push("FOO", "1", "overlay"), 0);
    // Matching ignores case and the stored spelling stays: the entry is still PATH, now with the
    // new value. Two records and two upserts make three, so only NEW was appended.
    ASSERT_STEP_OK(store_upsert(l, "Path", "/usr/bin"));
    ASSERT_STEP_OK(store_upsert(l, "NEW", "x"));
    ASSERT_EQ(l.count, 3u);
    EXPECT_STREQ(l.items[0].name, "PATH");
    EXPECT_STREQ(l.items[0].value, "/usr/bin");
    EXPECT_STREQ(l.items[2].name, "NEW");
}

TEST_F(Store, PathsFollowTheScopeAndTheEnvironment) {
    EXPECT_EQ(std::string(open_context("system").store_file.get()), store_file("system"));
    EXPECT_EQ(std::string(open_context("anything").store_file.get()), store_file("user"));

    // With both variables gone no store path can be formed. Loading must then report failed, not
    // missing, or the caller would take it for an empty store.
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    kv_list l;
    EXPECT_EQ(store_save(open_context("user"), l), -1);
    EXPECT_STREQ(env_last_error(), "cannot resolve store path (is HOME set?)");
    EXPECT_EQ(store_load(open_context("user"), l), status::failed);
    EXPECT_STREQ(env_last_error(), "HOME and XDG_DATA_HOME are unset; cannot locate data dir");
}

// Every byte but NUL, alone and inside runs of plain text, is written as
// JSON escapes it: the two-character escapes, \u00XX (upper-case hex) for the
// other control characters, everything else as it is (invalid UTF-8 too).
TEST(JsonWriter, EveryByteIsEscapedAsBefore) {
    // Starts at 1 because the writer takes a C string, which a NUL would end.
    std::string value, expected = "[\"";
    for (int c = 1; c < 256; ++c) {
        value += "ab";
        value += static_cast<char>(c);
        expected += "ab";
        const char *two = c == '"'    ? "\\\""
                          : c == '\\' ? "\\\\"
                          : c == '\b' ? "\\b"
                          : c == '\f' ? "\\f"
                          : c == '\n' ? "\\n"
                          : c == '\r' ? "\\r"
                          : c == '\t' ? "\\t"
                                      : nullptr;
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04X", c);
        expected += two != nullptr ? two : c < 0x20 ? hex : std::string(1, static_cast<char>(c));
    }
    expected += "\"]";
    auto written = [](const std::string &v) {
        json_writer w(json_writer::style::compact);
        w.begin_array();
        w.string(v.c_str());
        w.end_array();
        owned_str text(w.take(nullptr));
        // A null result becomes a text that fails the comparison, as building a std::string from
        // null is undefined.
        return text != nullptr ? std::string(text.get()) : "(failed)";
    };
    EXPECT_EQ(written(value), expected);
    // A byte to escape at every place of a long run of plain ones (and
    // bytes above 0x7F beside it, which stay as they are).
    for (const char c : {'"', '\\', '\x01', '\x1f', '\n'}) {
        for (size_t at = 0; at < 17; ++at) {
            std::string v(24, '\xe9');
            v[at] = c;
            const std::string out = written(v);
            const size_t escape = out.find('\\');
            // The opening [" takes two bytes, so a byte at 5 has its backslash at 7. The length is
            // 4 for brackets and quotes, 23 plain bytes, and 6 or 2 for the escape: 33 or 29.
            EXPECT_EQ(escape, at + 2) << int(c) << " at " << at;
            EXPECT_EQ(out.size(), 4 + 23 + (c == '\x01' || c == '\x1f' ? 6 : 2)) << int(c);
        }
    }
}

// The store and backup writer lays out its one shape itself; RapidJSON's
// PrettyWriter (json_writer's pretty style) is the judge of every byte, for
// hostile values, an empty list and the backup's header.
TEST(JsonWriter, StoreDocumentsAreWhatThePrettyWriterWrites) {
    kv_list hostile;
    for (const auto &[name, value] : hostile_values())
        ASSERT_EQ(hostile.push(name.c_str(), value.c_str(), "overlay"), 0);
    ASSERT_EQ(hostile.push("bytes", "\x01\x1f\x7f\"\\/\xc3\xa9\xff\xfe", "overlay"), 0);
    std::string every_byte;
    for (int c = 1; c < 256; ++c) every_byte += std::string("ab") + static_cast<char>(c);
    ASSERT_EQ(hostile.push(every_byte.c_str(), every_byte.c_str(), "overlay"), 0);
    const char *const header[3][2] = {
        {"ts", "2025-01-31T23:59:59Z"}, {"scope", "user"}, {"platform", "linux"}};
    // Runs four cases, with and without header and records. The null list passes null items with a
    // count of 0.
    for (size_t with_header : {0, 3}) {
        for (const kv_list *list :
             {static_cast<const kv_list *>(&hostile), static_cast<const kv_list *>(nullptr)}) {
            const size_t count = list != nullptr ? list->count : 0;
            const env_kv *items = list != nullptr ? list->items : nullptr;
            json_writer w(json_writer::style::pretty);
            w.begin_object();
            for (size_t i = 0; i < with_header; ++i) {
                w.key(header[i][0]);
                w.string(header[i][1]);
            }
            w.key("vars");
            w.begin_array();
            for (size_t i = 0; i < count; ++i) {
                w.begin_object();
                w.key("name");
                w.string(items[i].name);
                w.key("value");
                w.string(items[i].value);
                w.end_object();
            }
            w.end_array();
            w.end_object();
            size_t expected_len = 0, len = 0;
            owned_str expected(w.take(&expected_len));
            owned_str text(json_write_vars(items, count, header, with_header, &len));
            ASSERT_NE(text, nullptr);
            // Built from the reported lengths, so a wrong len fails here even when the text itself
            // is right.
            EXPECT_EQ(std::string(text.get(), len), std::string(expected.get(), expected_len))
                << with_header << " " << count;
        }
    }
}
