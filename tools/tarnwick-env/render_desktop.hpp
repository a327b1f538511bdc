// The desktop part of the reach document as reach shows it first.
#pragma once

#include <rapidjson/document.h>

#include <string>

// "Desktop: <display manager>, <session type>, <desktop>" (each "unknown"
// when not found), what its session reads at login (yes, no or unknown)
// and the advice; an empty string when the report has no desktop.
std::string render_desktop(const rapidjson::Value &report);
