// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>

namespace zandrel::test_support {

class TempFolder {
 public:
  TempFolder();  // a new, empty folder under the system's temporary directory
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace zandrel::test_support
