// The changes document both hosts hand to env_apply: each kind of edit
// carries exactly the members the library reads for it, in the order made,
// with the bytes of names, values and entries kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changes.hpp"

namespace {

using op = host_edit::op;

struct one_edit {
    const char *what;
    host_edit edit;
    const char *json;
};

TEST(HostChanges, EachEditCarriesItsOwnMembers) {
    const one_edit cases[] = {
        {"set", host_edit::of_variable(op::set, "A", "1"),
         R"([{"op":"set","name":"A","value":"1"}])"},
        {"set of an empty value", host_edit::of_variable(op::set, "A", ""),
         R"([{"op":"set","name":"A","value":""}])"},
        {"the whole PATH set", host_edit::of_variable(op::set, "PATH", "/opt/bin:$PATH"),
         R"([{"op":"set","name":"PATH","value":"/opt/bin:$PATH"}])"},
        {"del has no value", host_edit::of_variable(op::del, "A", "left over"),
         R"([{"op":"del","name":"A"}])"},
        {"path_add at a place", host_edit::of_path(op::path_add, "/opt/bin", 0),
         R"([{"op":"path_add","entry":"/opt/bin","index":0}])"},
        {"path_add at the end", host_edit::of_path(op::path_add, "/opt/bin"),
         R"([{"op":"path_add","entry":"/opt/bin"}])"},
        {"path_del has no index", host_edit::of_path(op::path_del, "/opt/bin", 3),
         R"([{"op":"path_del","entry":"/opt/bin"}])"},
        {"path_move", host_edit::of_path(op::path_move, "/opt/bin", 2),
         R"([{"op":"path_move","entry":"/opt/bin","index":2}])"},
        {"path_clean has nothing but its op", host_edit::path_clean(), R"([{"op":"path_clean"}])"},
        {"path_clean of the inherited entries too", host_edit::path_clean(true),
         R"([{"op":"path_clean","all":true}])"},
    };
    for (const one_edit &c : cases) EXPECT_EQ(changes_json({c.edit}), c.json) << c.what;
}

TEST(HostChanges, ListInOrderAndEmpty) {
    EXPECT_EQ(changes_json({}), "[]");
    EXPECT_EQ(changes_json({host_edit::of_variable(op::del, "OLD"),
                            host_edit::of_variable(op::set, "NEW", "v"),
                            host_edit::of_path(op::path_move, "/b", 0)}),
              R"([{"op":"del","name":"OLD"},{"op":"set","name":"NEW","value":"v"},)"
              R"({"op":"path_move","entry":"/b","index":0}])");
}

TEST(HostChanges, BytesKeptAndEscapedForJson) {
    // A byte that is not UTF-8 stays as it is; quotes, backslashes and
    // control characters are escaped, so the library reads the same bytes.
    EXPECT_EQ(changes_json({host_edit::of_variable(op::set, "A", "x\xff\"\\\n\x01y")}),
              "[{\"op\":\"set\",\"name\":\"A\",\"value\":\"x\xff\\\"\\\\\\n\\u0001y\"}]");
    EXPECT_EQ(changes_json({host_edit::of_path(op::path_add, "/d\xc3\xa9j\xe0", 1)}),
              "[{\"op\":\"path_add\",\"entry\":\"/d\xc3\xa9j\xe0\",\"index\":1}]");
}

TEST(HostChanges, KindOfEdit) {
    EXPECT_TRUE(host_edit::of_variable(op::set, "A").is_variable());
    EXPECT_TRUE(host_edit::of_variable(op::del, "A").is_variable());
    EXPECT_FALSE(host_edit::of_path(op::path_del, "/a").is_variable());
    EXPECT_FALSE(host_edit::path_clean().is_variable());
}

}  // namespace
