// Scratch files for the tests of every folder: files written from explicit
// bytes in a folder of their own, and the path the reader takes for them.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// The form of a path the reader takes (TextFile.h): UTF-8 on Windows, the
// bytes as they are elsewhere.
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
