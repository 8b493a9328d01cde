#include "Graph.h"

// Static, so the whole table is reserved once and no load allocates; pages
// that no load has touched cost no memory.
TEdge Edges[MaxEdges + 1];
int32_t EdgeCount = 0;
TVertexMarks VertexState;
TVertexMarks Visited;
