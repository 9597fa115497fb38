/*
 * Implements PosixFileSystem and FileLock over POSIX calls and std::filesystem, reporting failures
 * as errno-based Status or Result instead of throwing. Atomic writes and copies fill a hidden
 * temporary (".name.XXXXXX") beside the target, set its permissions, optionally fsync and close
 * it, then rename it over the target, so readers see either the old or the new content; on failure
 * the temporary is unlinked. Failure reads errno at the moment it is called, so each failing call
 * is turned into a Status before close or unlink can change errno. PathExists and HomeDirectory
 * are free helpers built on the same calls.
 */
#include "core/platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/text.h"

namespace wareloom {

namespace fs = std::filesystem;

namespace {

// Writes all of `data` to `fd`, retrying short writes.
bool WriteAll(int fd, const char* data, size_t size) {
  // A write may take fewer bytes than asked, so the loop advances past what was written; EINTR
  // retries, and any other error returns false with errno still set.
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The failure errno describes now, for `path`.
Status Failure(const std::string& path) { return Status::FromErrno(errno, path); }

}  // namespace

Result<std::string> PosixFileSystem::ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(path);
  struct stat info {};
  // If fstat fails, info stays zeroed, so S_ISDIR is false and fstat's errno is reported; a
  // directory is given EISDIR because fstat itself succeeded.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const Status failure = S_ISDIR(info.st_mode) ? Status::FromErrno(EISDIR, path) : Failure(path);
    ::close(fd);
    return failure;
  }
  std::string content;
  // The stat size is only a first guess; reading continues until end of file, so a file that
  // reports size 0 is still read in full.
  content.resize(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  for (;;) {
    // The buffer grows by 4096 bytes each time it fills, so a 0-byte stat size starts with a
    // 4096-byte read.
    if (filled == content.size()) content.resize(content.size() + 4096);  // the file may have grown
    const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const Status failure = Failure(path);
      ::close(fd);
      return failure;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  ::close(fd);
  // The string shrinks to the bytes actually read, dropping unused growth or the tail of a file
  // that shrank.
  content.resize(filled);
  return content;
}

Status PosixFileSystem::WriteFileAtomically(const std::string& path, const std::string& content, Flush flush) {
  const fs::path target(path);
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // mkstemp replaces XXXXXX in place, so temp must be a writable buffer; the temporary sits in the
  // target's directory so the rename stays within one file system.
  std::string temp = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Failure(path);

  mode_t mode = 0644;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    // An existing target's permission bits carry over; a new file gets 0666 less the umask, as
    // open would give it.
    mode = existing.st_mode & 07777;
  } else {
    // The umask can be read only by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  Status status;
  // fchmod applies the chosen mode because mkstemp creates the file 0600.
  if (!WriteAll(fd, content.data(), content.size()) || ::fchmod(fd, mode) != 0 ||
      (flush == Flush::kToDisk && ::fsync(fd) != 0)) {
    status = Failure(path);
  }
  // A failing close can be the first report of a lost write, so it counts unless an earlier error
  // is already recorded.
  if (::close(fd) != 0 && status.ok()) status = Failure(path);
  if (status.ok() && ::rename(temp.c_str(), path.c_str()) != 0) status = Failure(path);
  // Any failure removes the temporary, leaving the target as it was.
  if (!status.ok()) ::unlink(temp.c_str());
  return status;
}

Status PosixFileSystem::CopyFileAtomically(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Failure(from);
  const fs::path target(to);
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  const int out = ::mkstemp(temp.data());
  if (out < 0) {
    const Status failure = Failure(to);
    ::close(in);
    return failure;
  }
  Status status;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read error is recorded and ends the loop, as does got 0 at end of file.
    if (got < 0) status = Failure(from);
    if (got <= 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
      status = Failure(to);
      break;
    }
  }
  struct stat source {};
  // The copy takes the source's permission bits and is always fsynced, whereas WriteFileAtomically
  // syncs only with Flush::kToDisk.
  if (status.ok() && (::fstat(in, &source) != 0 || ::fchmod(out, source.st_mode & 07777) != 0 || ::fsync(out) != 0)) {
    status = Failure(to);
  }
  ::close(in);
  if (::close(out) != 0 && status.ok()) status = Failure(to);
  if (status.ok() && ::rename(temp.c_str(), to.c_str()) != 0) status = Failure(to);
  if (!status.ok()) ::unlink(temp.c_str());
  return status;
}

Status PosixFileSystem::SwapFiles(const std::string& a, const std::string& b, const std::string& spare) {
  // RENAME_EXCHANGE swaps both names in one step; EINVAL or ENOSYS means the file system or kernel
  // lacks it, and any other error is final.
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return Status();
  if (errno != EINVAL && errno != ENOSYS) return Failure(a);
  // No exchange on this file system: every file keeps a name at every moment.
  if (::rename(a.c_str(), spare.c_str()) != 0) return Failure(a);
  // If b cannot take a's name, a is moved back from spare, and the result of that move back is not
  // checked.
  if (::rename(b.c_str(), a.c_str()) != 0) {
    const Status failure = Failure(b);
    ::rename(spare.c_str(), a.c_str());
    return failure;
  }
  // A failure here leaves a's old content under spare and b's old content under a's name.
  if (::rename(spare.c_str(), b.c_str()) != 0) return Failure(b);
  return Status();
}

Status PosixFileSystem::SyncToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(path);
  Status status;
  if (::fsync(fd) != 0) status = Failure(path);
  if (::close(fd) != 0 && status.ok()) status = Failure(path);
  return status;
}

Status PosixFileSystem::RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Failure(to);
  return Status();
}

Status PosixFileSystem::AppendToFile(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Failure(path);
  Status status;
  if (!WriteAll(fd, text.data(), text.size())) status = Failure(path);
  if (::close(fd) != 0 && status.ok()) status = Failure(path);
  return status;
}

Status PosixFileSystem::MakePrivateFile(const std::string& path) {
  // The umask can strip bits from the creation mode, so the bits are checked afterwards and set to
  // 0600 when they differ; an existing file keeps its content.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Failure(path);
  struct stat info {};
  Status status;
  if (::fstat(fd, &info) != 0) {
    status = Failure(path);
  } else if (!S_ISREG(info.st_mode)) {
    // Any non-regular file, not only a directory, is reported as EISDIR.
    status = Status::FromErrno(EISDIR, path);
  } else if ((info.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
    status = Failure(path);
  }
  if (::close(fd) != 0 && status.ok()) status = Failure(path);
  return status;
}

bool PosixFileSystem::IsRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Entries can be created only when the directory is both writable and searchable; access checks
// the real user id.
bool PosixFileSystem::IsWritableDirectory(const std::string& path) { return ::access(path.c_str(), W_OK | X_OK) == 0; }

Status PosixFileSystem::MakeDirectory(const std::string& path) {
  std::error_code error;
  fs::create_directory(path, error);
  // Success is judged by the result, so a directory that already exists is fine; when the path is
  // still no directory and no error code was set, EEXIST is reported.
  if (IsDirectory(path)) return Status();
  return Status::FromErrno(error ? error.value() : EEXIST, path);
}

Status PosixFileSystem::MakeDirectories(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (IsDirectory(path)) return Status();
  return Status::FromErrno(error ? error.value() : EEXIST, path);
}

Status PosixFileSystem::RemoveFile(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
  std::error_code status_error;
  // Success means nothing is left at path, checked without following links, so a missing file
  // counts as removed.
  if (!fs::exists(fs::symlink_status(path, status_error))) return Status();
  return Status::FromErrno(error ? error.value() : EEXIST, path);
}

Result<std::vector<std::string>> PosixFileSystem::ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // Iteration stops at the first iterator error; an entry whose status cannot be read is only
  // skipped, since is_regular_file then gives false.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::error_code status_error;
    if (it->is_regular_file(status_error)) names.push_back(it->path().filename().string());
  }
  if (error) return Status::FromErrno(error.value(), directory);
  return names;
}

Result<std::vector<DirectoryEntry>> PosixFileSystem::ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    // The kind the entry itself has: a link is reported, not followed.
    std::error_code kind_error;
    const fs::file_status status = it->symlink_status(kind_error);
    EntryKind kind = EntryKind::kOther;
    if (fs::is_symlink(status)) {
      kind = EntryKind::kLink;
    } else if (fs::is_regular_file(status)) {
      kind = EntryKind::kFile;
    } else if (fs::is_directory(status)) {
      kind = EntryKind::kDirectory;
    }
    entries.push_back({it->path().filename().string(), kind});
  }
  if (error) return Status::FromErrno(error.value(), directory);
  return entries;
}

Result<std::string> PosixFileSystem::ReadSymbolicLink(const std::string& path) {
  std::error_code error;
  const fs::path target = fs::read_symlink(path, error);
  if (error) return Status::FromErrno(error.value(), path);
  return target.string();
}

Result<std::uintmax_t> PosixFileSystem::FileLength(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return Status::FromErrno(error.value(), path);
  return size;
}

Result<std::int64_t> PosixFileSystem::ModifiedNanoseconds(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Failure(path);
  // The time is seconds times 1e9 plus nanoseconds: 2 s and 500 ns give 2000000500.
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

Result<FileLock> FileLock::TryLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(path);
  // flock locks belong to this open file, so the engine's own opening and
  // closing of the file never drops them (as it would drop fcntl locks).
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; only EINTR retries.
    if (errno == EINTR) continue;
    const Status failure = Failure(path);
    ::close(fd);
    return failure;
  }
  // The descriptor stays open inside FileLock, and the lock lasts until the destructor or move
  // assignment closes it.
  return FileLock(fd);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // The moved-from lock gets -1, so its destructor closes nothing.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

Status PosixFileSystem::CopyMissingFiles(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!fs::is_directory(from, error)) return Status::FromErrno(error ? error.value() : ENOTDIR, from);
  // Copies what it can; the first failure is the one reported.
  Status status = MakeDirectories(to);
  const auto keep_first = [&status](Status next) {
    if (status.ok()) status = std::move(next);
  };
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    // Each entry's path relative to from is joined onto to; a failure here ends the copy at once
    // with that entry's error.
    const fs::path target = fs::path(to) / fs::relative(it->path(), from, error);
    if (error) return Status::FromErrno(error.value(), it->path().string());
    std::error_code entry_error;
    if (it->is_directory(entry_error)) {
      keep_first(MakeDirectories(target.string()));
    } else if (!fs::exists(target, entry_error)) {
      if (!fs::copy_file(it->path(), target, entry_error)) {
        keep_first(Status::FromErrno(entry_error ? entry_error.value() : EIO, target.string()));
      }
    }
  }
  if (error) keep_first(Status::FromErrno(error.value(), from));
  return status;
}

bool PathExists(FileSystem& files, bool create, std::string_view path) {
  const std::string trimmed = Trim(path);
  if (trimmed.empty()) return false;
  // The path is split at the last slash: "/home/a/b.txt" gives directories "/home/a/" and name
  // "b.txt", while "/home/a/" gives an empty name.
  const size_t last_slash = trimmed.rfind('/');
  const std::string directories = last_slash == std::string::npos ? "" : trimmed.substr(0, last_slash + 1);
  const std::string name = trimmed.substr(directories.size());

  // Walk the directory part one "/" at a time ("/" itself, then "/home/", ...).
  for (size_t slash = directories.find('/'); slash != std::string::npos; slash = directories.find('/', slash + 1)) {
    const std::string directory = directories.substr(0, slash + 1);
    if (files.IsDirectory(directory)) continue;
    // With create, each missing level is made without its trailing slash; a failed make, or create
    // being false, returns false.
    if (!create || !files.MakeDirectory(directory.substr(0, slash)).ok()) return false;
  }
  // An empty name asks only for the directories; otherwise the file must exist as a regular file.
  return name.empty() || files.IsRegularFile(directories + name);
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, so the password entry is the fallback, and "" is returned when
  // neither gives a directory.
  if (home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "";
}

}  // namespace wareloom
