#include "Graph.h"

// Static, so the whole table is reserved once and no load allocates; pages
// that no load has touched cost no memory.
#ifdef __linux__
#include <sys/mman.h>

// Aligned to a huge page so that the kernel can back it with huge pages: a
// first load of a large file would otherwise spend more time taking 4 KiB
// page faults than reading the file.
alignas(2 << 20) TEdge Edges[MaxEdges + 1];

namespace {

// Only advice: where the kernel ignores it, the table works on small pages.
const bool kHugePagesAdvised = madvise(Edges, sizeof Edges, MADV_HUGEPAGE) == 0;

}  // namespace
#else
// Elsewhere a plain array: the advice is Linux's own, and Windows object
// files cap alignment at 8 KiB.
TEdge Edges[MaxEdges + 1];
#endif

int32_t EdgeCount = 0;
TVertexMarks VertexState;
TVertexMarks Visited;
