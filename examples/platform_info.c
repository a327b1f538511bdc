/* A small host: prints the platform facts and where the library keeps its
 * data.  Build against libtarnwick_env and run it with no arguments. */
#include <stdio.h>

#include "tarnwick_env.h"

int main(void) {
    char dir[8192];
    printf("platform:       %s\n", env_plat_name());
    printf("PATH separator: %c\n", env_plat_path_sep());
    if (env_plat_data_dir(dir, sizeof dir) != 0) {
        fprintf(stderr, "platform_info: %s\n", env_last_error());
        return 1;
    }
    printf("data directory: %s\n", dir);
    return 0;
}
