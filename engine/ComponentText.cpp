#include "ComponentText.h"

std::string CountMessage(int32_t components) {
  return "Komponensek száma: " + std::to_string(components);
}
