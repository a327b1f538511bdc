#!/usr/bin/env python3
"""A Python host of libtarnwick_env through ctypes: lists, sets and restores.

The library is loaded by name, so the dynamic loader must find it (installed
in a standard directory, or LD_LIBRARY_PATH naming its directory).
"""
import ctypes
import json
import sys

lib = ctypes.CDLL("libtarnwick_env.so.0")

# Texts the library hands out must go back to it: keep them as void pointers.
lib.env_list.argtypes = [ctypes.c_char_p]
lib.env_list.restype = ctypes.c_void_p
lib.env_backups.argtypes = []
lib.env_backups.restype = ctypes.c_void_p
lib.env_free_string.argtypes = [ctypes.c_void_p]
lib.env_free_string.restype = None
lib.env_set.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p]
lib.env_set.restype = ctypes.c_int
lib.env_restore.argtypes = [ctypes.c_char_p]
lib.env_restore.restype = ctypes.c_int
lib.env_last_error.argtypes = []
lib.env_last_error.restype = ctypes.c_char_p


def take_json(pointer):
    """Parses a text the library returned and releases it."""
    if not pointer:
        raise RuntimeError(lib.env_last_error().decode(errors="replace"))
    try:
        return json.loads(ctypes.string_at(pointer).decode("utf-8", errors="surrogateescape"))
    finally:
        lib.env_free_string(pointer)


def check(ok):
    if not ok:
        raise RuntimeError(lib.env_last_error().decode(errors="replace"))


def stored(name):
    listing = take_json(lib.env_list(b"user"))
    return next((v["value"] for v in listing["vars"] if v["name"] == name), None)


def main():
    check(lib.env_set(b"user", b"PY_HOST", b"first"))
    check(lib.env_set(b"user", b"PY_HOST", b"second"))
    print("PY_HOST is", stored("PY_HOST"))
    newest = take_json(lib.env_backups())[0]  # taken before "second" was set
    check(lib.env_restore(newest["path"].encode()))
    print("after restoring", newest["ts"], "PY_HOST is", stored("PY_HOST"))
    return 0 if stored("PY_HOST") == "first" else 1


if __name__ == "__main__":
    sys.exit(main())
