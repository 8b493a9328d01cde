// The record of the window's search over a count's drawn edges, for the page
// to step through: the engine's own sort and search (SortAndSearch.h), with
// an observer that writes down each take.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Order holds the vertices 1..MaxVertex in the order they are taken off the
// queue, and Queued for each of them how many vertices had been put on the
// queue once its unseen neighbours were, so that the queue after the i-th
// take is Order[i + 1 .. Queued[i] - 1] and a take starts a component when
// the queue was empty before it.
struct TSearchRecord {
  std::vector<uint16_t> Order;
  std::vector<int32_t> Queued;
};

// Told now and then while the sort runs, which on an order by first vertex
// may take seconds: how many of the table's entries are in their final
// places.
using TSortProgress = std::function<void(int32_t placed, int32_t entries)>;

// The search over edges, their ends in pairs (count ends in all). Each edge
// goes into a table sized to them as the loader stores a pair, as (a, b) and
// (b, a), and the table is sorted and searched as the window does. Throws
// std::bad_alloc when memory runs out.
TSearchRecord RecordSearch(const uint16_t* ends, int32_t count, const TSortProgress& progress);
