// The one reader behind every file the library reads: stores, backups,
// /etc/environment, /etc/login.defs and the start-up files.  It opens without
// blocking, reads only regular files, and tells "no such file" from a read
// that failed, so that a failure is never taken for an empty file.
#pragma once

#include <cstddef>

#include "internal.hpp"

enum class read_outcome {
    ok,             // the whole file, as long as fstat said
    missing,        // ENOENT or ENOTDIR: there is no such file
    not_regular,    // a directory, FIFO, socket or device: never read
    failed,         // open, fstat or read failed, or the read stopped short
    out_of_memory,  // the buffer could not be allocated
};

struct file_contents {
    read_outcome outcome = read_outcome::missing;
    int err = 0;     // errno of a failure; 0 for a read that stopped short
    owned_str text;  // NUL-terminated; on failed, the bytes read before it
    size_t len = 0;
};

// Reads path whole.
file_contents read_whole_file(const char *path) noexcept;

// The reason of a failed or not_regular read, as the system words it ("Is a
// directory", "Input/output error", ...), into buf; returns buf.
const char *read_failure_text(const file_contents &r, char *buf, size_t size) noexcept;

// The steps of a read, in order.  Tests make any of them fail through
// g_read_fault without needing permissions or a faulty disk.
enum class read_step { open, stat, read };

// Test seam: when set, called before each step (each read call) with the
// path; a non-zero result is taken as that step's errno and the step fails.
extern int (*g_read_fault)(read_step step, const char *path);

// Calls fn(piece, len) for every line of text[0, len) as fgets with a
// buffer of piece_max + 1 bytes would return it: up to and including the line
// feed, a longer line in pieces of at most piece_max bytes.  With
// complete_only, a last line without its line feed is left out (it may be
// cut short by a read error).  Stops early when fn returns false; returns
// false then.
template <typename Fn>
bool for_each_line_piece(const char *text, size_t len, size_t piece_max, bool complete_only,
                         Fn fn) {
    size_t pos = 0;
    while (pos < len) {
        size_t end = pos;
        while (end < len && end - pos < piece_max && text[end] != '\n') ++end;
        bool has_lf = end < len && end - pos < piece_max && text[end] == '\n';
        if (has_lf) ++end;
        if (end == len && !has_lf && complete_only) {
            // The unfinished tail: a piece of full width is still a piece.
            if (end - pos < piece_max) return true;
        }
        if (!fn(text + pos, end - pos)) return false;
        pos = end;
    }
    return true;
}
