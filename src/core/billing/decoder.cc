#include "core/billing/decoder.h"

#include <optional>

namespace wareloom {

namespace {

constexpr std::string_view kAround = " \t\r\n";

ShiftRefusal NotShifted(size_t position) {
  return {"This text cannot be decoded: the character at position " + std::to_string(position) +
          " is not part of shifted billing information. Please paste the text exactly as the order mail shows it."};
}

// The code of the UTF-8 character at `at`, which moves past it; nothing for a
// malformed sequence.
std::optional<char32_t> NextCharacter(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int follow = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    follow = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    follow = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    follow = 3;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < follow; ++i) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return code;
}

}  // namespace

std::string TrimPasted(std::string_view text) {
  const size_t first = text.find_first_not_of(kAround);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kAround) - first + 1));
}

bool CanDecrypt(std::string_view input) { return !TrimPasted(input).empty(); }
bool CanCopyResult(std::string_view result) { return !TrimPasted(result).empty(); }

std::variant<std::string, ShiftRefusal> DecryptBillingText(std::string_view pasted, std::string_view schedule_setting) {
  const std::string text = TrimPasted(pasted);
  std::string shifted;
  shifted.reserve(text.size());
  size_t at = 0;
  for (size_t position = 1; at < text.size(); ++position) {
    const std::optional<char32_t> code = NextCharacter(text, at);
    if (!code || *code > 0xFF) return NotShifted(position);
    shifted += static_cast<char>(*code);
  }
  std::vector<int> schedule = ParseShiftSchedule(schedule_setting);
  if (schedule.empty()) schedule = ParseShiftSchedule(kDefaultShiftSchedule);
  return ShiftText(ShiftDirection::kDecode, shifted, schedule);
}

}  // namespace wareloom
