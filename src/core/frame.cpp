// The library lock.
#include "internal.hpp"

std::mutex g_mu;
