// The file system as the program uses it: whole-file reads, crash-safe whole-file
// writes, appends, and the existence tests. Failures are reported as values;
// nothing here throws.
#ifndef WARELOOM_CORE_PLATFORM_FILES_H_
#define WARELOOM_CORE_PLATFORM_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wareloom {

// The whole content of the file at `path`, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

// Whether a write waits until the data is on the disk before it takes the
// target's name. The user's own files (catalogs, settings) always do; files
// the program can make again (generated pages) need not.
enum class Flush { kToDisk, kNo };

// Writes `content` to a temporary file in the target's directory and renames it
// over `path`, so that a crash leaves either the old file or the new one, never
// half of one. An existing target keeps its permission bits. False on failure,
// in which case the target is untouched.
bool WriteFileAtomically(const std::string& path, const std::string& content, Flush flush = Flush::kToDisk);

// Copies the file at `from` to `to` through a temporary file renamed over the
// target, so `to` is either its old self or the whole copy. False on failure.
bool CopyFileAtomically(const std::string& from, const std::string& to);

// Exchanges two files' names in one step where the file system can; otherwise
// through `spare`, a free name in the same directory, in three renames. False
// on failure.
bool SwapFiles(const std::string& a, const std::string& b, const std::string& spare);

// Waits until the file's data (or a directory's entries: renames in it) are on
// the disk. False on failure.
bool SyncToDisk(const std::string& path);

// Renames a file, replacing the target. False on failure.
bool RenameFile(const std::string& from, const std::string& to);

// Appends `text` to the file at `path`, creating it when missing. False on failure.
bool AppendToFile(const std::string& path, const std::string& text);

// True for an existing regular file (links followed).
bool IsRegularFile(const std::string& path);

// True for an existing directory (links followed).
bool IsDirectory(const std::string& path);

// True when this process may create and delete files in the directory.
bool IsWritableDirectory(const std::string& path);

// Whether `path` exists. Every directory of the path's directory part must
// exist; with `create` the missing ones are made on the way. A path ending in
// "/" names a directory and exists once its directories do; any other path
// exists when it names a regular file. So a directory named without its final
// "/" does not count, and with `create` the directories of a missing file are
// made while the result is still false. An empty or blank path, or any failure
// on the way, gives false.
bool PathExists(bool create, std::string_view path);

// Creates one directory whose parent exists. True when it exists afterwards.
bool MakeDirectory(const std::string& path);

// Creates the directory and every missing parent. True when it exists afterwards.
bool MakeDirectories(const std::string& path);

// Removes a file. True when it no longer exists afterwards.
bool RemoveFile(const std::string& path);

// The names (not paths) of the regular files in `directory`, in no particular
// order; empty when the directory cannot be read.
std::vector<std::string> ListFiles(const std::string& directory);

// The length in bytes of the file at `path`, or nothing when it does not exist.
std::optional<std::uintmax_t> FileLength(const std::string& path);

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

// Copies every file under `from` that is missing under `to`, creating
// directories as needed; files already present under `to` are never replaced.
// False when anything could not be copied.
bool CopyMissingFiles(const std::string& from, const std::string& to);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_FILES_H_
