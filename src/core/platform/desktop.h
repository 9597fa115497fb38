// Handing a file, document or web address to the desktop, which opens it with
// the user's default application.
#ifndef WARELOOM_CORE_PLATFORM_DESKTOP_H_
#define WARELOOM_CORE_PLATFORM_DESKTOP_H_

#include <optional>
#include <string>

namespace wareloom {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Starts asking the desktop to open `target` with its default action, from
  // `working_directory` (empty: the current one), and never waits for the
  // opened application. Returns the request to follow with Outcome, or
  // nothing when it could not even be made.
  virtual std::optional<int> Open(const std::string& target, const std::string& working_directory) = 0;

  // How a request ended: nothing while it is still undecided (a few seconds
  // at most); 0 when the target was handed over; otherwise a failure code
  // (the desktop found no program to open it with, for instance).
  virtual std::optional<int> Outcome(int request) = 0;
};

// Opens through the freedesktop opener (xdg-open). The opener runs in the
// background; a request counts as failed when the opener gives up within
// three seconds, and as handed over when it succeeds or is still busy then
// (it may wait for the browser it started).
class XdgDesktop : public Desktop {
 public:
  // `opener` is the program to run; tests name a stand-in.
  explicit XdgDesktop(std::string opener = "xdg-open") : opener_(std::move(opener)) {}

  std::optional<int> Open(const std::string& target, const std::string& working_directory) override;
  std::optional<int> Outcome(int request) override;

 private:
  std::string opener_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_DESKTOP_H_
