// Members of the library's JSON documents as the hosts read them: a string's
// bytes, an integer, an array; empty, 0 or an empty array when the member is
// missing or of another type, so a host never trips on a document it does
// not expect.
#pragma once

#include <rapidjson/document.h>

#include <string>

std::string json_string(const rapidjson::Value &v, const char *key);
int json_int(const rapidjson::Value &v, const char *key);
const rapidjson::Value &json_array(const rapidjson::Value &v, const char *key);
