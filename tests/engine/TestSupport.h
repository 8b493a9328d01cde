// Fixtures shared by the engine tests: files written from explicit bytes, and
// the path box and message dialog bound to plain variables.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Graph.h"
#include "Host.h"
#include "InOutError.h"

// A scratch folder, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "komponens-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }

  // Writes bytes to a file named name inside the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = (path_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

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
