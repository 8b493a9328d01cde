// The texts that tell a count's result: the message both counters show, and
// the component sizes and members that the command-line counter adds on
// request. Lines end in LF; the caller writes them out.
#pragma once

#include <cstdint>
#include <string>

#include "Forest.h"

// "Komponensek száma: " followed by components in decimal.
std::string CountMessage(int32_t components);

// Appends one line per distinct component size, largest first: the size, a
// TAB, and how many components have that size. leaders names each vertex's
// component by its smallest vertex.
void AppendSizeLines(const TComponentLeaders& leaders, std::string& out);

// Appends one line per component, in order of its smallest vertex: its
// vertices ascending, separated by single spaces. A vertex alone is a line
// of its own, so there is a line for every component of 1..MaxVertex.
void AppendMemberLines(const TComponentLeaders& leaders, std::string& out);
