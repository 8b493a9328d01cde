// First-in, first-out queue of integers as a singly linked list of heap nodes.
// Misuse is recorded in the queue's Error flag, never raised.
#pragma once

#include <cstdint>

struct TQueueNode {
  int32_t Value;
  TQueueNode* Next;
};

// Owned by whoever declares it; it owns its nodes. First is null exactly when
// the queue is empty, and then Last is null too.
struct TVertexQueue {
  TQueueNode* First;
  TQueueNode* Last;
  bool Error;  // set by a failed operation, cleared only by QueueInit
};

// Makes q empty with Error cleared. Must come before any other operation;
// frees no nodes, so call it only on a fresh or emptied queue.
void QueueInit(TVertexQueue& q);

bool QueueIsEmpty(const TVertexQueue& q);

// Always false: the queue is bounded only by memory.
bool QueueIsFull(const TVertexQueue& q);

// Appends value at the tail. A failed allocation throws std::bad_alloc and
// leaves q unaltered.
void QueuePut(TVertexQueue& q, int32_t value);

// Removes the head and delivers its value. On an empty queue sets Error and
// leaves value and everything else unaltered.
void QueueGet(TVertexQueue& q, int32_t& value);
