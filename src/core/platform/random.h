// Random numbers for what must not be guessed (a catalog's billing shift
// schedule), from the operating system's random source. Behind an interface so
// that a test can fix the numbers, reached through the program's Platform.
#ifndef WARELOOM_CORE_PLATFORM_RANDOM_H_
#define WARELOOM_CORE_PLATFORM_RANDOM_H_

#include <cstdint>

namespace wareloom {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A number from 0 to `bound` - 1, every one as likely (`bound` > 0).
  virtual std::uint32_t Below(std::uint32_t bound) = 0;
};

// getrandom(2), the kernel's cryptographic source.
class SystemRandomSource : public RandomSource {
 public:
  std::uint32_t Below(std::uint32_t bound) override;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_RANDOM_H_
