#include "core/generator/picture_helpers.h"

#include <malloc.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

#include "core/base/paths.h"
#include "core/platform/vips.h"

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

std::string PictureHelperPath(FileSystem& files, ProcessLauncher& launcher) {
  const Result<std::string> self = files.ReadSymbolicLink("/proc/self/exe");
  if (!self || self->empty()) return "";
  const std::string path = WithTrailingSlash(DirectoryPart(*self)) + "wareloom-pictures";
  return launcher.CanStart(path) ? path : "";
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

std::unique_ptr<PictureHelper> PictureHelper::Start(ProcessLauncher& launcher, const std::string& path,
                                                    bool single_threaded) {
  // The helper talks on its standard input; the rest of its environment is ours.
  EnvironmentChanges environment{{"VIPS_CONCURRENCY", std::nullopt}};
  if (single_threaded) environment["VIPS_CONCURRENCY"] = "1";
  Result<ChildProcess> child = launcher.StartWithSocket({path}, environment);
  if (!child) return nullptr;
  return std::unique_ptr<PictureHelper>(new PictureHelper(launcher, *child));
}

PictureHelper::~PictureHelper() {
  launcher_.Wait(child_);  // closing its socket tells the helper its jobs are done, and it leaves
}

std::optional<ItemPictures> PictureHelper::Make(const ItemPictureJob& job) {
  if (!SendJob(child_.socket, job)) return std::nullopt;
  ItemPictures pictures;
  std::int64_t readable = 0;
  if (!ReceiveNumber(child_.socket, readable) || !ReceiveBytes(child_.socket, pictures.thumbnail) ||
      !ReceiveBytes(child_.socket, pictures.item_image)) {
    return std::nullopt;
  }
  pictures.readable = readable != 0;
  return pictures;
}

}  // namespace wareloom
