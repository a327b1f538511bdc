/* The public header alone, compiled as strict C99. */
#include "tarnwick_env.h"

int header_test_c(void);
int header_test_c(void) {
    return env_valid_scope("user");
}
