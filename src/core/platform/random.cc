#include "core/platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace wareloom {

namespace {

std::uint32_t RandomWord() {
  std::uint32_t word = 0;
  for (;;) {
    const ssize_t got = getrandom(&word, sizeof word, 0);
    if (got == static_cast<ssize_t>(sizeof word)) return word;
    // Interrupted by a signal; any other failure means no kernel source at
    // all, where guessable numbers would be worse than stopping.
    if (got < 0 && errno != EINTR) throw std::runtime_error("The system's random number source cannot be read");
  }
}

}  // namespace

std::uint32_t SystemRandomSource::Below(std::uint32_t bound) {
  // Words of the incomplete last round are drawn again, so that no number is
  // likelier than another.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    const std::uint32_t word = RandomWord();
    if (word < limit) return word % bound;
  }
}

}  // namespace wareloom
