// Backup listing and restore on an arbitrary backup file.
#include <dirent.h>

#include <cstring>

#include "core/internal.hpp"
#include "core/store.hpp"
#include "fuzz_support.hpp"

namespace {
void empty_dir(const std::string &dir) {
    if (DIR *d = opendir(dir.c_str())) {
        // The length test keeps "." and ".." out of the removal while longer hidden names still
        // go.
        while (struct dirent *e = readdir(d))
            if (e->d_name[0] != '.' || std::strlen(e->d_name) > 2)
                std::remove((dir + "/" + e->d_name).c_str());
        closedir(d);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string data_dir = fuzz_dir() + "/data/Quillmere";
    static const std::string backups = data_dir + "/backups";
    env_mkdir_p(backups.c_str());
    empty_dir(backups);
    std::remove((data_dir + "/user-env.json").c_str());
    const std::string file = backups + "/20250101-000000-00000001.json";
    write_input(file, data, size);

    char *listing = env_backups();
    FUZZ_CHECK(listing != nullptr && listing[0] == '[');
    FUZZ_CHECK(std::strstr(listing, "20250101-000000-00000001.json") != nullptr);
    env_free_string(listing);

    if (env_restore(file.c_str()) == 1) {
        // Undo what the restore set in this process, so runs stay alike.
        kv_list store;
        // A restore that changes nothing writes nothing: with no store
        // before, an empty backup leaves none.
        const status st = store_load(open_context("user"), store);
        FUZZ_CHECK(st == status::ok || (st == status::missing && store.count == 0));
        for (size_t i = 0; i < store.count; ++i)
            if (!env_name_is_protected(store.items[i].name)) unsetenv(store.items[i].name);
    } else {
        FUZZ_CHECK(env_last_error()[0] != '\0');
    }
    return 0;
}
