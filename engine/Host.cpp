#include "Host.h"

#include <utility>

namespace {
TPathBoxReader pathBox;
TMessageShower messageShower;
}  // namespace

void BindPathBox(TPathBoxReader reader) { pathBox = std::move(reader); }

void BindShowMessage(TMessageShower shower) { messageShower = std::move(shower); }

std::string PathBoxText() { return pathBox ? pathBox() : std::string(); }

void ShowMessage(const std::string& text) {
  if (messageShower) messageShower(text);
}
