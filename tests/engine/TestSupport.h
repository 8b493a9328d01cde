// The engine tests' fixture: the path box and message dialog bound to plain
// variables, and the edge table loaded from explicit bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Graph.h"
#include "Host.h"
#include "InOutError.h"
#include "TestFiles.h"

// Binds the path box to Path and the message dialog to Messages for the
// lifetime of the test.
class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    BindPathBox([this] { return Path; });
    BindShowMessage([this](const std::string& text) { Messages.push_back(text); });
  }
  void TearDown() override {
    BindPathBox(nullptr);
    BindShowMessage(nullptr);
    BindInputFile(std::nullopt);
  }

  // Loads bytes as the edge-list file into EdgeCount.
  void LoadBytes(const std::string& bytes) {
    Path = Dir.Write("edges.txt", bytes);
    LoadEdges(EdgeCount);
  }

  // The message of the EInOutError that loading the current Path raises, or
  // "" when it loads.
  std::string LoadError() {
    try {
      LoadEdges(EdgeCount);
    } catch (const EInOutError& e) {
      return e.what();
    }
    return "";
  }

  // The entries 1..EdgeCount as (Source, Target) pairs.
  static std::vector<std::pair<int32_t, int32_t>> Entries() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 1; i <= EdgeCount; ++i) out.emplace_back(Edges[i].Source, Edges[i].Target);
    return out;
  }

  TempDir Dir;
  std::string Path;
  std::vector<std::string> Messages;
};
