// The reach report: which programs load a scope's generated files, from
// where, what their start-up files assign, and what overrides the scope.
#pragma once

#include "../util/scope.hpp"

// The report of a canonical scope as compact JSON, an owned string; null
// with "out of memory" or the serialiser's message.  It reads start-up files
// as text and never runs one.  May throw std::bad_alloc, which the public
// operation turns into "out of memory".
char *build_reach(scope_id scope);
