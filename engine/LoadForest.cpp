#include "LoadForest.h"

void LoadForest(int32_t& components) {
  LoadForestSeeing(components, [](int32_t, int32_t) {});
}
