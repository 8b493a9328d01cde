// countfile PATH...: counts each file as a Count press in the window would,
// one after another in one process, and prints what the window would show:
// the result message, or the error box's text. One line per path.
// Exit status: 0 when every path was counted, 1 when any press failed,
// 2 without a path.

#include <iostream>
#include <new>
#include <string>

#include "Graph.h"
#include "Host.h"
#include "InOutError.h"

namespace {

// The error box's text: a period follows unless the message already ends in
// "." or a character that sorts before it.
std::string ErrorBoxText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

// One press: true when a count was shown.
bool CountPress(const std::string& path) {
  BindPathBox([&path] { return path; });
  try {
    LoadEdges(EdgeCount);
    CountComponents(EdgeCount);
    return true;
  } catch (const EInOutError& e) {
    std::cout << ErrorBoxText(e.what()) << '\n';
  } catch (const std::bad_alloc&) {
    std::cout << ErrorBoxText("Out of memory") << '\n';
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: countfile PATH...\n";
    return 2;
  }
  BindShowMessage([](const std::string& text) { std::cout << text << '\n'; });

  bool allCounted = true;
  for (int i = 1; i < argc; ++i) allCounted = CountPress(argv[i]) && allCounted;
  std::cout.flush();
  return allCounted ? 0 : 1;
}
