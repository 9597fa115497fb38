/*
 * Reads the test vectors shared with the order scripts' tests into one ShiftVectors value. Each
 * line that is neither blank nor starting with "#" is split into up to three words: a "schedule"
 * line, a "refuse" line, or a pair of hex texts.
 */
#include "tests/support/shift_vectors.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wareloom::testing {

namespace {

// Hexadecimal bytes; "-" is the empty text.
std::string FromHex(const std::string& hex) {
  if (hex == "-") return "";
  std::string bytes;
  // Two digits make one byte, so "4a00" gives the bytes 0x4a and 0x00; the i + 1 bound skips an
  // odd last digit.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

ShiftVectors ReadShiftVectors() {
  const std::string path = std::string(WARELOOM_SOURCE_DIR) + "/cgi/t/shift_vectors.txt";
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  ShiftVectors vectors;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first, second, third;
    // Words a line lacks stay empty, and FromHex("") gives "", so a one-word pair line has an
    // empty shifted text.
    words >> first >> second >> third;
    if (first == "schedule") {
      vectors.schedule = second;
    } else if (first == "refuse") {
      // Any second word other than "encode" makes a decode refusal.
      vectors.refusals.push_back({second == "encode", FromHex(third)});
    } else {
      vectors.pairs.push_back({FromHex(first), FromHex(second)});
    }
  }
  return vectors;
}

}  // namespace wareloom::testing
