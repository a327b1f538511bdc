// The protected-name table: names the library never deletes and never
// changes in the process environment.  The platform consults it when it
// edits the environment, the core when it refuses a delete and lists them.
#pragma once

// The protected names in table order, ended by a null entry.
const char *const *protected_names() noexcept;
