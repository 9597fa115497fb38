/*
 * Makes a uniquely named directory with mkdtemp and deletes its whole tree when the object is
 * destroyed. Write puts files inside it.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace wareloom::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "wareloom-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX inside pattern's own buffer, so pattern then holds the
  // real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code error;
  // The error_code overload keeps the destructor from throwing, and a failed removal is ignored.
  fs::remove_all(path_, error);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const fs::path file = path_ + name;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file.string();
}

}  // namespace wareloom::testing
