// The public header alone, compiled as C++.
#include "tarnwick_env.h"

int header_test_cpp();
int header_test_cpp() {
    return env_valid_scope("user");
}
