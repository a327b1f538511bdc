// Where system-wide configuration is read from: the real root, unless a test
// points it at a fixture tree.
#include <string>

#include "os.hpp"
#include "test_hooks.hpp"

namespace {
std::string g_system_root;
}  // namespace

const char *system_root() noexcept {
    return g_system_root.c_str();
}

void set_system_root(const char *root) noexcept {
    try {
        g_system_root = root != nullptr ? root : "";
    } catch (...) {
        g_system_root.clear();
    }
}
