// The file system as the program uses it: whole-file reads, crash-safe whole-file
// writes, appends, and the existence tests. Failures are reported as values (a
// Status made from errno where the system reported it, naming the path);
// nothing here throws.
//
// Every access goes through a `FileSystem` that the caller is handed (the
// platform's, in the program), so a test can give one run a file system in
// memory or make any call fail on purpose (a full disk on the third write, a
// rename refused).
#ifndef WARELOOM_CORE_PLATFORM_FILES_H_
#define WARELOOM_CORE_PLATFORM_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/status.h"

namespace wareloom {

// Whether a write waits until the data is on the disk before it takes the
// target's name. The user's own files (catalogs, settings) always do; files
// the program can make again (generated pages) need not.
enum class Flush { kToDisk, kNo };

// What a directory entry is, as the entry itself says: a symbolic link is a
// link whatever it points to (or whether it points anywhere).
enum class EntryKind { kFile, kDirectory, kLink, kOther };

struct DirectoryEntry {
  std::string name;  // the name in its directory, not a path
  EntryKind kind = EntryKind::kOther;

  friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

// The operations; each failure is a Status carrying the errno and the path.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The whole content of the file at `path`, or why it cannot be read.
  virtual Result<std::string> ReadFile(const std::string& path) = 0;
  // Writes `content` to a temporary file in the target's directory and renames
  // it over `path`, so that a crash leaves either the old file or the new one,
  // never half of one. An existing target keeps its permission bits. On
  // failure the target is untouched.
  virtual Status WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) = 0;
  // The user's own files always wait for the disk.
  Status WriteFileAtomically(const std::string& path, const std::string& content) {
    return WriteFileAtomically(path, content, Flush::kToDisk);
  }
  // Copies the file at `from` to `to` through a temporary file renamed over
  // the target, so `to` is either its old self or the whole copy.
  virtual Status CopyFileAtomically(const std::string& from, const std::string& to) = 0;
  // Exchanges two files' names in one step where the file system can;
  // otherwise through `spare`, a free name in the same directory, in three
  // renames.
  virtual Status SwapFiles(const std::string& a, const std::string& b, const std::string& spare) = 0;
  // Waits until the file's data (or a directory's entries: renames in it) are
  // on the disk.
  virtual Status SyncToDisk(const std::string& path) = 0;
  // Renames a file, replacing the target.
  virtual Status RenameFile(const std::string& from, const std::string& to) = 0;
  // Appends `text` to the file at `path`, creating it when missing.
  virtual Status AppendToFile(const std::string& path, const std::string& text) = 0;
  // True for an existing regular file (links followed).
  virtual bool IsRegularFile(const std::string& path) = 0;
  // True for an existing directory (links followed).
  virtual bool IsDirectory(const std::string& path) = 0;
  // True when this process may create and delete files in the directory.
  virtual bool IsWritableDirectory(const std::string& path) = 0;
  // Creates one directory whose parent exists. Ok when it exists afterwards.
  virtual Status MakeDirectory(const std::string& path) = 0;
  // Creates the directory and every missing parent. Ok when it exists
  // afterwards.
  virtual Status MakeDirectories(const std::string& path) = 0;
  // Removes a file. Ok when it no longer exists afterwards.
  virtual Status RemoveFile(const std::string& path) = 0;
  // The names (not paths) of the regular files in `directory`, in no
  // particular order, or why the directory cannot be read.
  virtual Result<std::vector<std::string>> ListFiles(const std::string& directory) = 0;
  // The length in bytes of the file at `path`, or why it cannot be known.
  virtual Result<std::uintmax_t> FileLength(const std::string& path) = 0;
  // The time of the file's last change in nanoseconds since the epoch, or
  // kNotFound when it does not exist.
  virtual Result<std::int64_t> ModifiedNanoseconds(const std::string& path) = 0;
  // Copies every file under `from` that is missing under `to`, creating
  // directories as needed; files already present under `to` are never
  // replaced. The first failure when anything could not be copied.
  virtual Status CopyMissingFiles(const std::string& from, const std::string& to) = 0;
  // Makes the file at `path` readable and writable by its owner only,
  // creating it empty when missing, so that secrets written to it afterwards
  // (through `WriteFileAtomically`, which keeps the bits) are never open to
  // others. A failure when it is not a regular file or cannot be made private.
  virtual Status MakePrivateFile(const std::string& path) = 0;
  // Every entry of `directory` but "." and "..", in no particular order, or
  // why the directory cannot be read.
  virtual Result<std::vector<DirectoryEntry>> ListDirectory(const std::string& directory) = 0;
  // The target a symbolic link holds, as it holds it (not resolved).
  virtual Result<std::string> ReadSymbolicLink(const std::string& path) = 0;
};

// The real one.
class PosixFileSystem : public FileSystem {
 public:
  using FileSystem::WriteFileAtomically;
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
};

// Forwards every call to another file system; a test derives from it and
// overrides the calls it wants to fail.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  using FileSystem::WriteFileAtomically;

  Result<std::string> ReadFile(const std::string& path) override { return target_.ReadFile(path); }
  Status WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) override {
    return target_.WriteFileAtomically(path, content, flush);
  }
  Status CopyFileAtomically(const std::string& from, const std::string& to) override {
    return target_.CopyFileAtomically(from, to);
  }
  Status SwapFiles(const std::string& a, const std::string& b, const std::string& spare) override {
    return target_.SwapFiles(a, b, spare);
  }
  Status SyncToDisk(const std::string& path) override { return target_.SyncToDisk(path); }
  Status RenameFile(const std::string& from, const std::string& to) override { return target_.RenameFile(from, to); }
  Status AppendToFile(const std::string& path, const std::string& text) override {
    return target_.AppendToFile(path, text);
  }
  bool IsRegularFile(const std::string& path) override { return target_.IsRegularFile(path); }
  bool IsDirectory(const std::string& path) override { return target_.IsDirectory(path); }
  bool IsWritableDirectory(const std::string& path) override { return target_.IsWritableDirectory(path); }
  Status MakeDirectory(const std::string& path) override { return target_.MakeDirectory(path); }
  Status MakeDirectories(const std::string& path) override { return target_.MakeDirectories(path); }
  Status RemoveFile(const std::string& path) override { return target_.RemoveFile(path); }
  Result<std::vector<std::string>> ListFiles(const std::string& directory) override {
    return target_.ListFiles(directory);
  }
  Result<std::uintmax_t> FileLength(const std::string& path) override { return target_.FileLength(path); }
  Result<std::int64_t> ModifiedNanoseconds(const std::string& path) override {
    return target_.ModifiedNanoseconds(path);
  }
  Status CopyMissingFiles(const std::string& from, const std::string& to) override {
    return target_.CopyMissingFiles(from, to);
  }
  Status MakePrivateFile(const std::string& path) override { return target_.MakePrivateFile(path); }
  Result<std::vector<DirectoryEntry>> ListDirectory(const std::string& directory) override {
    return target_.ListDirectory(directory);
  }
  Result<std::string> ReadSymbolicLink(const std::string& path) override { return target_.ReadSymbolicLink(path); }

 private:
  FileSystem& target_;
};

// Whether `path` exists. Every directory of the path's directory part must
// exist; with `create` the missing ones are made on the way. A path ending in
// "/" names a directory and exists once its directories do; any other path
// exists when it names a regular file. So a directory named without its final
// "/" does not count, and with `create` the directories of a missing file are
// made while the result is still false. An empty or blank path, or any failure
// on the way, gives false.
bool PathExists(FileSystem& files, bool create, std::string_view path);

// The user's home directory: $HOME, or the password database's entry when it
// is unset; empty when neither is known.
std::string HomeDirectory();

// An advisory lock that other copies of the program see on a file they open,
// held until the object goes. It does not touch the database engine's own
// locks, which last only while the engine reads or writes.
class FileLock {
 public:
  // The lock on the file at `path`; StatusCode::kBusy when another process
  // holds it, another failure when the file cannot be opened.
  static Result<FileLock> TryLock(const std::string& path);

  FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_FILES_H_
