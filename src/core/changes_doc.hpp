// The changes document of env_apply, [{"op": .., ...}, ..], as edits.
#pragma once

#include <cstddef>
#include <memory>

#include "apply.hpp"
#include "json.hpp"

// The edits of a changes document, pointing into doc (which must outlive
// them): one edit an element, in order.  0, or -1 with "changes must be a
// JSON array of edits", "change N: unknown op '...'", "change N: \"...\"
// must be a string", "change N: \"index\" must be an integer", "change N:
// \"all\" must be true or false" or "out of memory".
int decode_changes(const char *changes_json, changes_document &doc,
                   std::unique_ptr<edit[]> &edits) noexcept;
