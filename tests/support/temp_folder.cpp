// Temporary folders made with mkdtemp and removed recursively.
#include "tests/support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace zandrel::test_support {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Permissions a test took away would stop the removal.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace zandrel::test_support
