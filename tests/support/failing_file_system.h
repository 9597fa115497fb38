// A file system that fails on purpose: the Nth call of one operation (counting
// only calls whose path contains a given text) fails with a chosen errno, as a
// full disk or a refused rename would; every other call reaches the real
// file system.
#ifndef WARELOOM_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_
#define WARELOOM_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_

#include <cerrno>
#include <string>

#include "core/platform/files.h"

namespace wareloom::testing {

class FailingFileSystem : public FileSystemWrapper {
 public:
  enum class Operation { kRead, kWrite, kCopy, kRename, kSwap, kAppend, kMakeDirectory, kRemove };

  FailingFileSystem(Operation operation, int nth, int error, std::string path_contains = "")
      : FileSystemWrapper(posix_),
        operation_(operation),
        nth_(nth),
        error_(error),
        path_contains_(std::move(path_contains)) {}

  // How many calls were made to fail.
  int failures() const { return failures_; }

  std::optional<std::string> ReadFile(const std::string& path) override {
    if (Fails(Operation::kRead, path)) return std::nullopt;
    return FileSystemWrapper::ReadFile(path);
  }
  bool WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) override {
    return !Fails(Operation::kWrite, path) && FileSystemWrapper::WriteFileAtomically(path, content, flush);
  }
  bool CopyFileAtomically(const std::string& from, const std::string& to) override {
    return !Fails(Operation::kCopy, to) && FileSystemWrapper::CopyFileAtomically(from, to);
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    return !Fails(Operation::kRename, to) && FileSystemWrapper::RenameFile(from, to);
  }
  bool SwapFiles(const std::string& a, const std::string& b, const std::string& spare) override {
    return !Fails(Operation::kSwap, a) && FileSystemWrapper::SwapFiles(a, b, spare);
  }
  bool AppendToFile(const std::string& path, const std::string& text) override {
    return !Fails(Operation::kAppend, path) && FileSystemWrapper::AppendToFile(path, text);
  }
  bool MakeDirectory(const std::string& path) override {
    return !Fails(Operation::kMakeDirectory, path) && FileSystemWrapper::MakeDirectory(path);
  }
  bool RemoveFile(const std::string& path) override {
    return !Fails(Operation::kRemove, path) && FileSystemWrapper::RemoveFile(path);
  }

 private:
  bool Fails(Operation operation, const std::string& path) {
    if (operation != operation_ || path.find(path_contains_) == std::string::npos) return false;
    if (++calls_ != nth_) return false;
    ++failures_;
    errno = error_;
    return true;
  }

  PosixFileSystem posix_;
  Operation operation_;
  int nth_;
  int error_;
  std::string path_contains_;
  int calls_ = 0;
  int failures_ = 0;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_
