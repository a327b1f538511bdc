// The listing document of a scope.
#pragma once

#include "../util/scope.hpp"

// The listing document of a canonical scope, or null with the message.
char *build_listing(scope_id scope) noexcept;
