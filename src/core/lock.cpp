// The library lock: g_mu, which every public operation holds.
#include "internal.hpp"

std::mutex g_mu;
