// The page's worker counts through this one function: the chosen file's bytes
// sit in Emscripten's in-memory file system under a path, and the engine reads
// that path as komponens-count reads its files, through the path box of
// Host.h. The only C++ that knows it runs in a browser.
#include <emscripten/bind.h>

#include <cstdint>
#include <new>
#include <string>

#include "ComponentText.h"
#include "Forest.h"
#include "Host.h"
#include "InOutError.h"

namespace {

// One count as the page shows it. Text is what komponens-count writes as the
// file's first line, without its LF; Sizes and Members are the lines that its
// --sizes and --members add after it, empty when the file was not counted.
struct TCountResult {
  bool Counted = false;
  std::string Text;
  std::string Sizes;
  std::string Members;
};

TCountResult CountFile(const std::string& path) {
  BindPathBox([path] { return path; });
  TCountResult result;
  try {
    int32_t components = 0;
    LoadForest(components);
    result.Text = CountMessage(components);
    static TComponentLeaders leaders;
    ForestLeaders(leaders);
    AppendSizeLines(leaders, result.Sizes);
    AppendMemberLines(leaders, result.Members);
    result.Counted = true;
  } catch (const EInOutError& error) {
    result.Text = ErrorBoxText(error.what());
  } catch (const std::bad_alloc&) {
    result = TCountResult{false, ErrorBoxText("Out of memory"), {}, {}};
  }
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(komponens) {
  emscripten::value_object<TCountResult>("CountResult")
      .field("counted", &TCountResult::Counted)
      .field("text", &TCountResult::Text)
      .field("sizes", &TCountResult::Sizes)
      .field("members", &TCountResult::Members);
  emscripten::function("countFile", &CountFile);
  // A file the browser cannot read fails before the engine sees it; its
  // message gets the same period rule as the engine's own.
  emscripten::function("errorBoxText", &ErrorBoxText);
}
