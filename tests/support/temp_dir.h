// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#ifndef WARELOOM_TESTS_SUPPORT_TEMP_DIR_H_
#define WARELOOM_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>

namespace wareloom::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory's path with a final "/".
  const std::string& path() const { return path_; }

  // path() + name.
  std::string operator/(const std::string& name) const { return path_ + name; }

  // Writes `content` to path() + name, creating directories on the way.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_TEMP_DIR_H_
