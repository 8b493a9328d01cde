// The text of a comparison (Compare.h), as komponens-compare writes it and
// the page downloads it: lines of TAB-separated fields, each ending in LF.
#pragma once

#include <functional>
#include <string_view>

#include "Compare.h"

// Hands write, piece by piece, each file's name with its count line (or its
// error), and when both were counted the summary and the changes with their
// edges. Pieces are whole lines, a change with its edges or 64 KiB of them,
// so that a long list never waits whole in memory. With members, each
// component is written as its vertices.
void WriteComparison(const TComparison& comparison, std::string_view oldName, std::string_view newName, bool members,
                     const std::function<void(std::string_view)>& write);
