/* A minimal C host of libtarnwick_env: sets a variable in the user scope,
 * lists the scope and prints where the change can be loaded from.
 *
 *   cc minimal_host.c $(pkg-config --cflags --libs tarnwick_env) -o minimal_host
 */
#include <stdio.h>
#include <string.h>

#include "tarnwick_env.h"

int main(void) {
    char *listing;
    if (!env_set("user", "TARNWICK_EXAMPLE", "hello from a C host")) {
        fprintf(stderr, "minimal_host: %s\n", env_last_error());
        return 1;
    }
    listing = env_list("user");
    if (listing == NULL) {
        fprintf(stderr, "minimal_host: %s\n", env_last_error());
        return 1;
    }
    printf("listing: %zu bytes, %s\n", strlen(listing),
           strstr(listing, "\"TARNWICK_EXAMPLE\"") != NULL ? "holds TARNWICK_EXAMPLE" : "MISSING");
    env_free_string(listing);
    return 0;
}
