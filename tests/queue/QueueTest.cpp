/*
 * Checks the vertex queue through its free functions: a short fixed order, a get from an empty
 * queue, then a long random script compared step by step with std::deque. Each test calls
 * QueueInit before any other queue call.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "VertexQueue.h"

namespace {

TEST(VertexQueue, FirstInFirstOut) {
  TVertexQueue q;
  QueueInit(q);
  EXPECT_TRUE(QueueIsEmpty(q));
  EXPECT_FALSE(QueueIsFull(q));
  for (int32_t v : {3, 1, 2}) QueuePut(q, v);
  int32_t v = 0;
  for (int32_t expected : {3, 1, 2}) {
    QueueGet(q, v);
    EXPECT_EQ(v, expected);
  }
  EXPECT_TRUE(QueueIsEmpty(q));
  EXPECT_EQ(q.First, nullptr);
  EXPECT_EQ(q.Last, nullptr);
  EXPECT_FALSE(q.Error);

  QueuePut(q, 9);  // an emptied queue takes a new first node
  EXPECT_EQ(q.First, q.Last);
  QueueGet(q, v);
  EXPECT_EQ(v, 9);
}

TEST(VertexQueue, GetFromEmptySetsErrorAndChangesNothing) {
  TVertexQueue q;
  QueueInit(q);
  // 77 is a marker: a failed get must leave the caller's variable as it was.
  int32_t v = 77;
  QueueGet(q, v);
  EXPECT_EQ(v, 77);
  EXPECT_TRUE(q.Error);
  EXPECT_TRUE(QueueIsEmpty(q));

  QueuePut(q, 5);  // still works, and the flag stays until the next init
  EXPECT_TRUE(q.Error);
  QueueGet(q, v);
  EXPECT_EQ(v, 5);
  QueueInit(q);
  EXPECT_FALSE(q.Error);
}

TEST(VertexQueue, BehavesLikeADequeOnARandomScript) {
  // The fixed seed repeats the same script on each run, so a failing step can be reproduced.
  std::mt19937 rng(4);
  TVertexQueue q;
  QueueInit(q);
  std::deque<int32_t> oracle;
  for (int step = 0; step < 100000; ++step) {
    // Puts are about twice as likely as gets, so the queue tends to grow and gets from empty come
    // mostly early.
    if (rng() % 3 != 0) {
      const int32_t value = static_cast<int32_t>(rng());
      QueuePut(q, value);
      oracle.push_back(value);
    } else {
      int32_t value = -1;
      QueueGet(q, value);
      if (oracle.empty()) {
        ASSERT_EQ(value, -1);
      } else {
        ASSERT_EQ(value, oracle.front());
        oracle.pop_front();
      }
    }
    ASSERT_EQ(QueueIsEmpty(q), oracle.empty());
  }
  int32_t value;
  while (!QueueIsEmpty(q)) QueueGet(q, value);  // no leak for the sanitizer build
}

}  // namespace
