/*
 * Keeps the host's bindings in unlocked globals; each Bind call replaces the previous binding, and
 * later calls use the current one.
 */
#include "Host.h"

#include <utility>

namespace {
TPathBoxReader pathBox;
TMessageShower messageShower;
std::optional<TFileHandle> inputFile;
}  // namespace

void BindPathBox(TPathBoxReader reader) { pathBox = std::move(reader); }

void BindShowMessage(TMessageShower shower) { messageShower = std::move(shower); }

// Calling an empty std::function would throw std::bad_function_call, hence the test.
std::string PathBoxText() { return pathBox ? pathBox() : std::string(); }

void BindInputFile(std::optional<TFileHandle> file) { inputFile = file; }

std::optional<TFileHandle> InputFile() { return inputFile; }

void ShowMessage(const std::string& text) {
  if (messageShower) messageShower(text);
}

std::string ErrorBoxText(const std::string& message) {
  // Without the cast, a signed char would make UTF-8 bytes negative and lose their period; "done!"
  // stays as it is, '!' being 33.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}
