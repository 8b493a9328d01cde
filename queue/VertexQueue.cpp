/*
 * Links new nodes in at Last and unlinks them at First, so put and get take constant time however
 * long the queue.
 */
#include "VertexQueue.h"

void QueueInit(TVertexQueue& q) {
  q.First = nullptr;
  q.Last = nullptr;
  q.Error = false;
}

bool QueueIsEmpty(const TVertexQueue& q) { return q.First == nullptr; }

bool QueueIsFull(const TVertexQueue&) { return false; }

void QueuePut(TVertexQueue& q, int32_t value) {
  if (QueueIsFull(q)) {
    q.Error = true;
    return;
  }
  // Made before any link changes, so a throw here leaves the chain whole.
  TQueueNode* node = new TQueueNode{value, nullptr};
  if (q.First == nullptr)
    q.First = node;
  else
    q.Last->Next = node;
  q.Last = node;
}

void QueueGet(TVertexQueue& q, int32_t& value) {
  if (QueueIsEmpty(q)) {
    q.Error = true;
    return;
  }
  TQueueNode* head = q.First;
  value = head->Value;
  q.First = head->Next;
  delete head;
  // Last would otherwise point at the node just freed.
  if (q.First == nullptr) q.Last = nullptr;
}
