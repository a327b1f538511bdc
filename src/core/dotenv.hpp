// Reading a .env file into a changes document of "set" edits.
#pragma once

// The changes document of a .env text (null reads as an empty text), as an
// owned string, or null with "line N: ..." or "out of memory".
char *dotenv_changes(const char *text) noexcept;
