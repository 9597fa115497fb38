// A file system held in memory, for tests that only need files: no temporary
// directory to make and clean away, nothing left behind, and failures a test
// can reach by the path alone (a file where a directory should be).
//
// Paths are keys: each is taken in its normal form (so "/a//b/" and "/a/b"
// are one entry) and a relative path counts from "/". Directories are entries
// of their own and must exist before anything goes in them, as on disk. A
// write replaces the whole content in one step or leaves it as it was, as
// `WriteFileAtomically` promises. Every change takes the next value of a
// counter as its modification time, one second after the one before, so
// times differ and order the changes. Symbolic links are followed at every
// step of a path, after its ".." steps are taken out as text. Every call may
// come from any thread.
#ifndef WARELOOM_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define WARELOOM_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/files.h"

namespace wareloom::testing {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  using FileSystem::WriteFileAtomically;

  // Writes `content` to `path`, making its directories first; the path.
  std::string Put(const std::string& path, const std::string& content);
  // Makes `path` a symbolic link holding `target` (relative to the link's
  // directory unless it begins with "/").
  Status MakeSymbolicLink(const std::string& target, const std::string& path);
  // The permission bits of the file at `path` (links followed); 0 when there
  // is no such file.
  unsigned Mode(const std::string& path);

  Result<std::string> ReadFile(const std::string& path) override;
  Status WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) override;
  Status CopyFileAtomically(const std::string& from, const std::string& to) override;
  Status SwapFiles(const std::string& a, const std::string& b, const std::string& spare) override;
  Status SyncToDisk(const std::string& path) override;
  Status RenameFile(const std::string& from, const std::string& to) override;
  Status AppendToFile(const std::string& path, const std::string& text) override;
  bool IsRegularFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool IsWritableDirectory(const std::string& path) override;
  Status MakeDirectory(const std::string& path) override;
  Status MakeDirectories(const std::string& path) override;
  Status RemoveFile(const std::string& path) override;
  Result<std::vector<std::string>> ListFiles(const std::string& directory) override;
  Result<std::uintmax_t> FileLength(const std::string& path) override;
  Result<std::int64_t> ModifiedNanoseconds(const std::string& path) override;
  Status CopyMissingFiles(const std::string& from, const std::string& to) override;
  Status MakePrivateFile(const std::string& path) override;
  Result<std::vector<DirectoryEntry>> ListDirectory(const std::string& directory) override;
  Result<std::string> ReadSymbolicLink(const std::string& path) override;

 private:
  struct Node {
    EntryKind kind = EntryKind::kFile;
    std::string content;  // a file's bytes, a link's target
    std::int64_t modified = 0;
    unsigned mode = 0644;
  };

  // The key of what `path` leads to, every link on the way followed (it
  // need not exist), or ELOOP.
  Result<std::string> Resolve(const std::string& path) const;
  // The same with a link at the end of the path left as it is: the entry
  // itself, for the calls that act on links rather than through them.
  Result<std::string> Entry(const std::string& path) const;
  Node* Find(const std::string& key);
  // Ok when `key`'s directory exists, for making an entry in it.
  Status ParentExists(const std::string& key, const std::string& path) const;
  // The keys of the entries directly in the directory `key`.
  std::vector<std::string> Children(const std::string& key) const;
  Status WriteLocked(const std::string& path, const std::string& content, const unsigned* mode);
  Status MakeDirectoryLocked(const std::string& path);
  Status MakeDirectoriesLocked(const std::string& path);
  std::int64_t Tick() { return ++clock_ * 1'000'000'000; }

  std::recursive_mutex mutex_;
  std::map<std::string, Node> nodes_;
  std::int64_t clock_ = 0;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
