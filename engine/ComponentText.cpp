#include "ComponentText.h"

#include <charconv>

namespace {

void AppendNumber(int32_t value, std::string& out) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

std::string CountMessage(int32_t components) {
  return "Komponensek száma: " + std::to_string(components);
}

void AppendSizeLines(const TComponentLeaders& leaders, std::string& out) {
  TVertexTable size = {};
  for (int32_t v = 1; v <= MaxVertex; ++v) ++size[leaders[v]];
  // How many components have each size; a size never exceeds MaxVertex.
  TVertexTable havingSize = {};
  for (int32_t v = 1; v <= MaxVertex; ++v)
    if (leaders[v] == v) ++havingSize[size[v]];
  for (int32_t s = MaxVertex; s >= 1; --s) {
    if (havingSize[s] == 0) continue;
    AppendNumber(s, out);
    out += '\t';
    AppendNumber(havingSize[s], out);
    out += '\n';
  }
}

void AppendMemberLines(const TComponentLeaders& leaders, std::string& out) {
  // Each component's vertices as a list threaded through next, built from
  // the top down so that every list comes out ascending.
  TVertexTable first = {};
  TVertexTable next = {};
  for (int32_t v = MaxVertex; v >= 1; --v) {
    next[v] = first[leaders[v]];
    first[leaders[v]] = v;
  }
  for (int32_t leader = 1; leader <= MaxVertex; ++leader) {
    if (leaders[leader] != leader) continue;
    AppendNumber(leader, out);
    for (int32_t v = next[leader]; v != 0; v = next[v]) {
      out += ' ';
      AppendNumber(v, out);
    }
    out += '\n';
  }
}
