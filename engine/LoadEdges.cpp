#include "Graph.h"
#include "Host.h"
#include "TextFile.h"

namespace {

bool IsVertex(int32_t v) { return v >= 1 && v <= MaxVertex; }

}  // namespace

// A raise leaves through the file's destructor, which closes it.
void ReadEdges(int32_t& count) {
  TTextFile file;
  file.Assign(PathBoxText());
  file.Reset();
  file.CheckIO();

  int32_t i = 1;
  for (;;) {
    const bool atEnd = file.Eof();
    file.CheckIO();
    if (atEnd) break;

    // Both reads and the skip run before any error is raised, so a bad number
    // is reported with the rest of its line already consumed.
    const int32_t a = file.ReadInt();
    const int32_t b = file.ReadInt();
    file.ReadLn();
    file.CheckIO();

    // (0, 0) is what blanks after the last pair read as: no edge, no error.
    const bool blankPass = a == 0 && b == 0;
    if (!blankPass && !(IsVertex(a) && IsVertex(b)))
      throw EInOutError("Vertex number out of range", ErrInvalidInput);
    if (i + 1 > MaxEdges) {
      if (blankPass) continue;
      throw EInOutError("Too many edges", ErrInvalidInput);
    }
    Edges[i] = {a, b};
    Edges[i + 1] = {b, a};
    i += 2;
  }
  file.Close();
  count = i - 1;
}

void LoadEdges(int32_t& count) {
  ReadEdges(count);
  SortEdges(Edges, 1, count);
}
