// Item pictures made in helper processes, one a worker: libvips' vector code
// generator (orc 0.4.33) crashes when several threads make pictures at once,
// but separate processes share nothing. A helper reads jobs from its socket
// and answers each with the pictures, in order.
#ifndef WARELOOM_CORE_GENERATOR_PICTURE_HELPERS_H_
#define WARELOOM_CORE_GENERATOR_PICTURE_HELPERS_H_

#include <memory>
#include <optional>
#include <string>

#include "core/generator/image_work.h"
#include "core/platform/process.h"

namespace wareloom {

// The helper program's loop: answers the jobs that arrive on `fd` until it
// closes. Returns the exit status.
int ServePictureJobs(int fd);

// One running helper process.
class PictureHelper {
 public:
  // Starts `path`; null when it cannot be started. `single_threaded` keeps
  // libvips to one thread in it, for when a helper runs on every core. The
  // helper is killed when the thread that started it ends, the program's
  // death included, so it is used and destroyed on that thread.
  static std::unique_ptr<PictureHelper> Start(ProcessLauncher& launcher, const std::string& path, bool single_threaded);
  ~PictureHelper();
  PictureHelper(const PictureHelper&) = delete;
  PictureHelper& operator=(const PictureHelper&) = delete;

  // The pictures of one job; nothing when the helper has gone away.
  std::optional<ItemPictures> Make(const ItemPictureJob& job);

  int pid() const { return child_.pid; }

 private:
  PictureHelper(ProcessLauncher& launcher, ChildProcess child) : launcher_(launcher), child_(child) {}
  ProcessLauncher& launcher_;
  ChildProcess child_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_GENERATOR_PICTURE_HELPERS_H_
