// Handing a file, document or web address to the desktop, which opens it with
// the user's default application.
#ifndef WARELOOM_CORE_PLATFORM_DESKTOP_H_
#define WARELOOM_CORE_PLATFORM_DESKTOP_H_

#include <string>

namespace wareloom {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Asks the desktop to open `target` with its default action, from
  // `working_directory` (empty: the current one). Returns 0 when the request
  // was handed over, otherwise a non-zero code. Never waits for the opened
  // application.
  virtual int Open(const std::string& target, const std::string& working_directory) = 0;
};

// Opens through the freedesktop opener (xdg-open), started in the background.
class XdgDesktop : public Desktop {
 public:
  // `opener` is the program to run; tests name a stand-in.
  explicit XdgDesktop(std::string opener = "xdg-open") : opener_(std::move(opener)) {}

  int Open(const std::string& target, const std::string& working_directory) override;

 private:
  std::string opener_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_DESKTOP_H_
