// The backups listing and the restoring of a backup into the user scope.
#pragma once

// The backups listing document, or null with the message.
char *build_backups_listing() noexcept;

// Restores a user-scope backup file; 0 or -1 with the message.
int restore_backup(const char *backup_path) noexcept;
