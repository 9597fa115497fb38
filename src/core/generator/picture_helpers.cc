#include "core/generator/picture_helpers.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/paths.h"
#include "core/platform/vips.h"

extern char** environ;

namespace wareloom {

namespace {

bool SendAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

bool ReceiveAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::recv(fd, bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool SendNumber(int fd, std::int64_t number) { return SendAll(fd, &number, sizeof number); }

bool ReceiveNumber(int fd, std::int64_t& number) { return ReceiveAll(fd, &number, sizeof number); }

// A byte string as its length and bytes; -1 for none.
bool SendBytes(int fd, const std::optional<std::string>& bytes) {
  if (!bytes) return SendNumber(fd, -1);
  return SendNumber(fd, static_cast<std::int64_t>(bytes->size())) && SendAll(fd, bytes->data(), bytes->size());
}

constexpr std::int64_t kLargestPiece = std::int64_t{1} << 31;

bool ReceiveBytes(int fd, std::optional<std::string>& bytes) {
  std::int64_t length = 0;
  if (!ReceiveNumber(fd, length) || length > kLargestPiece) return false;
  if (length < 0) {
    bytes.reset();
    return true;
  }
  bytes.emplace(static_cast<size_t>(length), '\0');
  return ReceiveAll(fd, bytes->data(), bytes->size());
}

bool SendJob(int fd, const ItemPictureJob& job) {
  const std::int64_t fields[] = {
      job.thumbnail,       job.item_image,       job.resample, job.thumbnail_max_width,       job.thumbnail_max_height,
      job.image_max_width, job.image_max_height, job.quality,  std::int64_t(job.photo.size())};
  return SendAll(fd, fields, sizeof fields) && SendAll(fd, job.photo.data(), job.photo.size());
}

bool ReceiveJob(int fd, ItemPictureJob& job) {
  std::int64_t fields[9];
  if (!ReceiveAll(fd, fields, sizeof fields) || fields[8] < 0 || fields[8] > kLargestPiece) return false;
  job.thumbnail = fields[0] != 0;
  job.item_image = fields[1] != 0;
  job.resample = fields[2] != 0;
  job.thumbnail_max_width = static_cast<int>(fields[3]);
  job.thumbnail_max_height = static_cast<int>(fields[4]);
  job.image_max_width = static_cast<int>(fields[5]);
  job.image_max_height = static_cast<int>(fields[6]);
  job.quality = static_cast<int>(fields[7]);
  job.photo.resize(static_cast<size_t>(fields[8]));
  return ReceiveAll(fd, job.photo.data(), job.photo.size());
}

}  // namespace

std::string PictureHelperPath() {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "";
  const std::string path =
      WithTrailingSlash(DirectoryPart(std::string(self, static_cast<size_t>(length)))) + "wareloom-pictures";
  return ::access(path.c_str(), X_OK) == 0 ? path : "";
}

constexpr size_t kFreeHeapLimit = 4 << 20;

int ServePictureJobs(int fd) {
  imaging::StartImaging();
  for (;;) {
    ItemPictureJob job;
    if (!ReceiveJob(fd, job)) return 0;  // the program has closed its end
    const ItemPictures pictures = MakeItemPictures(job);
    // Large buffers (photos, decoded rows) come and go with every job. The
    // heap keeps what they leave for the next job (handing it back every time
    // costs as much again in page faults) until it holds more than a photo's
    // worth, which keeps a helper's memory flat however many pictures it makes.
    job = {};
    if (mallinfo2().fordblks > kFreeHeapLimit) malloc_trim(0);
    if (!SendNumber(fd, pictures.readable) || !SendBytes(fd, pictures.thumbnail) ||
        !SendBytes(fd, pictures.item_image)) {
      return 1;
    }
  }
}

std::unique_ptr<PictureHelper> PictureHelper::Start(const std::string& path, bool single_threaded) {
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return nullptr;
  // The helper talks on its standard input; the rest of its environment is ours.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "VIPS_CONCURRENCY=", 17) != 0) environment.emplace_back(*entry);
  }
  if (single_threaded) environment.emplace_back("VIPS_CONCURRENCY=1");
  std::vector<char*> env_pointers;
  for (std::string& entry : environment) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);
  std::string program = path;
  char* argv[] = {program.data(), nullptr};

  // Forked by hand rather than spawned, to set the parent-death signal before
  // the helper runs: a helper busy with a large photo would otherwise outlive a
  // killed program until it next wrote to its socket. The child calls only
  // async-signal-safe functions, as other threads of ours may hold locks.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (sockets[1] == STDIN_FILENO) {
      ::fcntl(STDIN_FILENO, F_SETFD, 0);
    } else if (::dup2(sockets[1], STDIN_FILENO) < 0) {
      ::_exit(127);
    }
    // The signal comes when the thread that forked ends; ours owns the helper
    // and ends it first. A parent that died before the signal was set is seen
    // by our having been handed to another process.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    ::execve(path.c_str(), argv, env_pointers.data());
    ::_exit(127);
  }
  ::close(sockets[1]);
  if (pid < 0) {
    ::close(sockets[0]);
    return nullptr;
  }
  return std::unique_ptr<PictureHelper>(new PictureHelper(pid, sockets[0]));
}

PictureHelper::~PictureHelper() {
  ::close(fd_);  // the helper sees the end of its jobs and leaves
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<ItemPictures> PictureHelper::Make(const ItemPictureJob& job) {
  if (!SendJob(fd_, job)) return std::nullopt;
  ItemPictures pictures;
  std::int64_t readable = 0;
  if (!ReceiveNumber(fd_, readable) || !ReceiveBytes(fd_, pictures.thumbnail) ||
      !ReceiveBytes(fd_, pictures.item_image)) {
    return std::nullopt;
  }
  pictures.readable = readable != 0;
  return pictures;
}

}  // namespace wareloom
