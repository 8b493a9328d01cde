// Fixtures shared by the engine tests: files written from explicit bytes, and
// the path box and message dialog bound to plain variables.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Graph.h"
#include "Host.h"
#include "InOutError.h"

// The engine's form of a path: UTF-8 on Windows, the bytes as they are
// elsewhere.
inline std::string EnginePath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A scratch folder, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    // create_directory reports a name that is taken; then another is tried.
    std::random_device random;
    do path_ = std::filesystem::temp_directory_path() / ("komponens-" + std::to_string(random()));
    while (!std::filesystem::create_directory(path_));
  }
  ~TempDir() { std::filesystem::remove_all(path_); }

  // Writes bytes to a file named name (UTF-8) inside the folder and returns
  // its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Native(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Path(const std::string& name) const { return EnginePath(Native(name)); }
  // The path of name (UTF-8) inside the folder, as the standard library takes it.
  std::filesystem::path Native(const std::string& name) const {
    return path_ / std::u8string(name.begin(), name.end());
  }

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
