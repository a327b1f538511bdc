// The backups listing, the restoring of a backup into the user scope, and
// the preview of what a restore would change.
#pragma once

// The backups listing document, or null with the message.
char *build_backups_listing() noexcept;

// Restores a user-scope backup file; 0 or -1 with the message.
int restore_backup(const char *backup_path) noexcept;

// What restore_backup of that file would change in the user store, as the
// compact JSON {"backup", "scope", "changes": [{"name", "change", "old",
// "new"}]}; null with the same messages as a restore.  Writes nothing.
char *build_backup_diff(const char *backup_path) noexcept;
