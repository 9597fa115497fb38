// The file system as the program uses it: whole-file reads, crash-safe whole-file
// writes, appends, and the existence tests. Failures are reported as values;
// nothing here throws.
//
// Every access goes through a `FileSystem`, so a test can make any call fail
// on purpose (a full disk on the third write, a rename refused): the free
// functions below forward to the file system installed with
// `ScopedFileSystem`, or to the POSIX one.
#ifndef WARELOOM_CORE_PLATFORM_FILES_H_
#define WARELOOM_CORE_PLATFORM_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wareloom {

// Whether a write waits until the data is on the disk before it takes the
// target's name. The user's own files (catalogs, settings) always do; files
// the program can make again (generated pages) need not.
enum class Flush { kToDisk, kNo };

// The operations; each says on failure what the free function of the same name
// below says, and leaves errno set where the system set it.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  virtual bool WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) = 0;
  virtual bool CopyFileAtomically(const std::string& from, const std::string& to) = 0;
  virtual bool SwapFiles(const std::string& a, const std::string& b, const std::string& spare) = 0;
  virtual bool SyncToDisk(const std::string& path) = 0;
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  virtual bool AppendToFile(const std::string& path, const std::string& text) = 0;
  virtual bool IsRegularFile(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual bool IsWritableDirectory(const std::string& path) = 0;
  virtual bool MakeDirectory(const std::string& path) = 0;
  virtual bool MakeDirectories(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual std::vector<std::string> ListFiles(const std::string& directory) = 0;
  virtual std::optional<std::uintmax_t> FileLength(const std::string& path) = 0;
  virtual std::optional<std::int64_t> ModifiedNanoseconds(const std::string& path) = 0;
  virtual bool CopyMissingFiles(const std::string& from, const std::string& to) = 0;
  virtual bool MakePrivateFile(const std::string& path) = 0;
};

// The real one.
class PosixFileSystem : public FileSystem {
 public:
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) override;
  bool CopyFileAtomically(const std::string& from, const std::string& to) override;
  bool SwapFiles(const std::string& a, const std::string& b, const std::string& spare) override;
  bool SyncToDisk(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool AppendToFile(const std::string& path, const std::string& text) override;
  bool IsRegularFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool IsWritableDirectory(const std::string& path) override;
  bool MakeDirectory(const std::string& path) override;
  bool MakeDirectories(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  std::vector<std::string> ListFiles(const std::string& directory) override;
  std::optional<std::uintmax_t> FileLength(const std::string& path) override;
  std::optional<std::int64_t> ModifiedNanoseconds(const std::string& path) override;
  bool CopyMissingFiles(const std::string& from, const std::string& to) override;
  bool MakePrivateFile(const std::string& path) override;
};

// Forwards every call to another file system; a test derives from it and
// overrides the calls it wants to fail.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  std::optional<std::string> ReadFile(const std::string& path) override { return target_.ReadFile(path); }
  bool WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) override {
    return target_.WriteFileAtomically(path, content, flush);
  }
  bool CopyFileAtomically(const std::string& from, const std::string& to) override {
    return target_.CopyFileAtomically(from, to);
  }
  bool SwapFiles(const std::string& a, const std::string& b, const std::string& spare) override {
    return target_.SwapFiles(a, b, spare);
  }
  bool SyncToDisk(const std::string& path) override { return target_.SyncToDisk(path); }
  bool RenameFile(const std::string& from, const std::string& to) override { return target_.RenameFile(from, to); }
  bool AppendToFile(const std::string& path, const std::string& text) override {
    return target_.AppendToFile(path, text);
  }
  bool IsRegularFile(const std::string& path) override { return target_.IsRegularFile(path); }
  bool IsDirectory(const std::string& path) override { return target_.IsDirectory(path); }
  bool IsWritableDirectory(const std::string& path) override { return target_.IsWritableDirectory(path); }
  bool MakeDirectory(const std::string& path) override { return target_.MakeDirectory(path); }
  bool MakeDirectories(const std::string& path) override { return target_.MakeDirectories(path); }
  bool RemoveFile(const std::string& path) override { return target_.RemoveFile(path); }
  std::vector<std::string> ListFiles(const std::string& directory) override { return target_.ListFiles(directory); }
  std::optional<std::uintmax_t> FileLength(const std::string& path) override { return target_.FileLength(path); }
  std::optional<std::int64_t> ModifiedNanoseconds(const std::string& path) override {
    return target_.ModifiedNanoseconds(path);
  }
  bool CopyMissingFiles(const std::string& from, const std::string& to) override {
    return target_.CopyMissingFiles(from, to);
  }
  bool MakePrivateFile(const std::string& path) override { return target_.MakePrivateFile(path); }

 private:
  FileSystem& target_;
};

// The file system every call below goes to: the one a `ScopedFileSystem`
// installed, else the POSIX one.
FileSystem& CurrentFileSystem();

// Installs a file system for its lifetime (tests), restoring the previous one.
// Not for use while another thread is reading files.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& file_system);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

// The whole content of the file at `path`, or nothing when it cannot be read.
inline std::optional<std::string> ReadFile(const std::string& path) { return CurrentFileSystem().ReadFile(path); }

// Writes `content` to a temporary file in the target's directory and renames it
// over `path`, so that a crash leaves either the old file or the new one, never
// half of one. An existing target keeps its permission bits. False on failure,
// in which case the target is untouched.
inline bool WriteFileAtomically(const std::string& path, const std::string& content, Flush flush = Flush::kToDisk) {
  return CurrentFileSystem().WriteFileAtomically(path, content, flush);
}

// Copies the file at `from` to `to` through a temporary file renamed over the
// target, so `to` is either its old self or the whole copy. False on failure.
inline bool CopyFileAtomically(const std::string& from, const std::string& to) {
  return CurrentFileSystem().CopyFileAtomically(from, to);
}

// Exchanges two files' names in one step where the file system can; otherwise
// through `spare`, a free name in the same directory, in three renames. False
// on failure.
inline bool SwapFiles(const std::string& a, const std::string& b, const std::string& spare) {
  return CurrentFileSystem().SwapFiles(a, b, spare);
}

// Waits until the file's data (or a directory's entries: renames in it) are on
// the disk. False on failure.
inline bool SyncToDisk(const std::string& path) { return CurrentFileSystem().SyncToDisk(path); }

// The time of the file's last change in nanoseconds since the epoch, or
// nothing when it does not exist.
inline std::optional<std::int64_t> ModifiedNanoseconds(const std::string& path) {
  return CurrentFileSystem().ModifiedNanoseconds(path);
}

// Renames a file, replacing the target. False on failure.
inline bool RenameFile(const std::string& from, const std::string& to) {
  return CurrentFileSystem().RenameFile(from, to);
}

// Appends `text` to the file at `path`, creating it when missing. False on failure.
inline bool AppendToFile(const std::string& path, const std::string& text) {
  return CurrentFileSystem().AppendToFile(path, text);
}

// True for an existing regular file (links followed).
inline bool IsRegularFile(const std::string& path) { return CurrentFileSystem().IsRegularFile(path); }

// True for an existing directory (links followed).
inline bool IsDirectory(const std::string& path) { return CurrentFileSystem().IsDirectory(path); }

// True when this process may create and delete files in the directory.
inline bool IsWritableDirectory(const std::string& path) { return CurrentFileSystem().IsWritableDirectory(path); }

// Whether `path` exists. Every directory of the path's directory part must
// exist; with `create` the missing ones are made on the way. A path ending in
// "/" names a directory and exists once its directories do; any other path
// exists when it names a regular file. So a directory named without its final
// "/" does not count, and with `create` the directories of a missing file are
// made while the result is still false. An empty or blank path, or any failure
// on the way, gives false.
bool PathExists(bool create, std::string_view path);

// Creates one directory whose parent exists. True when it exists afterwards.
inline bool MakeDirectory(const std::string& path) { return CurrentFileSystem().MakeDirectory(path); }

// Creates the directory and every missing parent. True when it exists afterwards.
inline bool MakeDirectories(const std::string& path) { return CurrentFileSystem().MakeDirectories(path); }

// Removes a file. True when it no longer exists afterwards.
inline bool RemoveFile(const std::string& path) { return CurrentFileSystem().RemoveFile(path); }

// The user's home directory: $HOME, or the password database's entry when it
// is unset; empty when neither is known.
std::string HomeDirectory();

// The names (not paths) of the regular files in `directory`, in no particular
// order; empty when the directory cannot be read.
inline std::vector<std::string> ListFiles(const std::string& directory) {
  return CurrentFileSystem().ListFiles(directory);
}

// The length in bytes of the file at `path`, or nothing when it does not exist.
inline std::optional<std::uintmax_t> FileLength(const std::string& path) {
  return CurrentFileSystem().FileLength(path);
}

// Copies every file under `from` that is missing under `to`, creating
// directories as needed; files already present under `to` are never replaced.
// False when anything could not be copied.
inline bool CopyMissingFiles(const std::string& from, const std::string& to) {
  return CurrentFileSystem().CopyMissingFiles(from, to);
}

// Makes the file at `path` readable and writable by its owner only, creating
// it empty when missing, so that secrets written to it afterwards (through
// `WriteFileAtomically`, which keeps the bits) are never open to others. False
// when it is not a regular file or cannot be made private.
inline bool MakePrivateFile(const std::string& path) { return CurrentFileSystem().MakePrivateFile(path); }

// An advisory lock that other copies of the program see on a file they open,
// held until the object goes. It does not touch the database engine's own
// locks, which last only while the engine reads or writes.
class FileLock {
 public:
  // The lock on the file at `path`, or nothing when another process holds it
  // (`held_elsewhere` is set) or the file cannot be opened.
  static std::optional<FileLock> TryLock(const std::string& path, bool* held_elsewhere = nullptr);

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
