// The shift test vectors the order scripts' tests read too (cgi/t/shift_vectors.txt),
// so that the program and the scripts cannot drift apart.
#ifndef WARELOOM_TESTS_SUPPORT_SHIFT_VECTORS_H_
#define WARELOOM_TESTS_SUPPORT_SHIFT_VECTORS_H_

#include <string>
#include <vector>

namespace wareloom::testing {

struct ShiftVectors {
  std::string schedule;  // as the file writes it
  struct Pair {
    std::string plain, shifted;  // bytes
  };
  std::vector<Pair> pairs;
  struct Refusal {
    bool encode;       // else decode
    std::string text;  // bytes
  };
  std::vector<Refusal> refusals;
};

// The vectors; throws std::runtime_error when the file cannot be read.
ShiftVectors ReadShiftVectors();

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_SHIFT_VECTORS_H_
