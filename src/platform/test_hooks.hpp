// The seams through which tests make the platform fail at a chosen step or
// read fixtures instead of the system's files.  The shipped library never
// sets them; nothing but the platform's own files and the tests include
// this header.
#pragma once

#include <cerrno>
#include <ctime>

#include "os.hpp"

// When set, called before each step of a durable write with the target
// path; a non-zero result is taken as that step's errno and the step fails.
extern int (*g_write_fault)(write_step step, const char *target);

// When set, called before each step of a read (each read call) with the
// path; a non-zero result is taken as that step's errno and the step fails.
extern int (*g_read_fault)(read_step step, const char *path);

// True when a seam is set and fails step at path; errno then carries its
// choice.
template <typename Step>
bool seam_fails(int (*seam)(Step, const char *), Step step, const char *path) noexcept {
    if (seam == nullptr) return false;
    const int err = seam(step, path);
    if (err == 0) return false;
    errno = err;
    return true;
}

// The clock behind time_now(); tests fix it to get fixed texts.
extern time_t (*g_clock)(time_t *);

// Where system-wide configuration, /etc/environment and /etc/login.defs are
// read from (null puts each back).
void set_system_root(const char *root) noexcept;
void set_etc_environment_path(const char *path) noexcept;
void set_login_defs_path(const char *path) noexcept;
