// A file system that fails on purpose: the Nth call of one operation (counting
// only calls whose path contains a given text) fails with a Status made from a
// chosen errno, as a full disk or a refused rename would; every other call
// reaches the file system underneath: the real one, or another a test passes
// (an in-memory one, say).
#ifndef WARELOOM_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_
#define WARELOOM_TESTS_SUPPORT_FAILING_FILE_SYSTEM_H_

#include <string>

#include "core/platform/files.h"

namespace wareloom::testing {

class FailingFileSystem : public FileSystemWrapper {
 public:
  enum class Operation { kRead, kWrite, kCopy, kRename, kSwap, kAppend, kMakeDirectory, kRemove };

  FailingFileSystem(Operation operation, int nth, int error, std::string path_contains = "")
      : FailingFileSystem(posix_, operation, nth, error, std::move(path_contains)) {}
  FailingFileSystem(FileSystem& underneath, Operation operation, int nth, int error, std::string path_contains = "")
      : FileSystemWrapper(underneath),
        operation_(operation),
        nth_(nth),
        error_(error),
        path_contains_(std::move(path_contains)) {}

  using FileSystemWrapper::WriteFileAtomically;

  // How many calls were made to fail.
  int failures() const { return failures_; }

  Result<std::string> ReadFile(const std::string& path) override {
    if (Fails(Operation::kRead, path)) return Failure(path);
    return FileSystemWrapper::ReadFile(path);
  }
  Status WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) override {
    if (Fails(Operation::kWrite, path)) return Failure(path);
    return FileSystemWrapper::WriteFileAtomically(path, content, flush);
  }
  Status CopyFileAtomically(const std::string& from, const std::string& to) override {
    if (Fails(Operation::kCopy, to)) return Failure(to);
    return FileSystemWrapper::CopyFileAtomically(from, to);
  }
  Status RenameFile(const std::string& from, const std::string& to) override {
    if (Fails(Operation::kRename, to)) return Failure(to);
    return FileSystemWrapper::RenameFile(from, to);
  }
  Status SwapFiles(const std::string& a, const std::string& b, const std::string& spare) override {
    if (Fails(Operation::kSwap, a)) return Failure(a);
    return FileSystemWrapper::SwapFiles(a, b, spare);
  }
  Status AppendToFile(const std::string& path, const std::string& text) override {
    if (Fails(Operation::kAppend, path)) return Failure(path);
    return FileSystemWrapper::AppendToFile(path, text);
  }
  Status MakeDirectory(const std::string& path) override {
    if (Fails(Operation::kMakeDirectory, path)) return Failure(path);
    return FileSystemWrapper::MakeDirectory(path);
  }
  Status RemoveFile(const std::string& path) override {
    if (Fails(Operation::kRemove, path)) return Failure(path);
    return FileSystemWrapper::RemoveFile(path);
  }

 private:
  bool Fails(Operation operation, const std::string& path) {
    if (operation != operation_ || path.find(path_contains_) == std::string::npos) return false;
    if (++calls_ != nth_) return false;
    ++failures_;
    return true;
  }

  Status Failure(const std::string& path) const { return Status::FromErrno(error_, path); }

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
