// The listing document of a scope.
#pragma once

// The listing document of a canonical scope, or null with the message.
char *build_listing(const char *scope) noexcept;
