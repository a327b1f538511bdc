/* A small host: prints the listing of a scope ("user" unless named) as the
 * library returns it, one JSON document. */
#include <stdio.h>

#include "tarnwick_env.h"

int main(int argc, char **argv) {
    const char *scope = argc > 1 ? argv[1] : "user";
    char *listing = env_list(scope);
    if (listing == NULL) {
        fprintf(stderr, "list_scope: %s\n", env_last_error());
        return 1;
    }
    puts(listing);
    env_free_string(listing);
    return 0;
}
