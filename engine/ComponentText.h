// The texts that tell a count's result: the message both counters show.
#pragma once

#include <cstdint>
#include <string>

// "Komponensek száma: " followed by components in decimal.
std::string CountMessage(int32_t components);
