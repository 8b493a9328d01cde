// LoadForest in the page: its worker runs one thread, so each pair is joined
// as it is read.
#include "LoadForest.h"

void LoadForest(int32_t& components) {
  LoadForestSeeing(components, [](int32_t, int32_t) {});
}
