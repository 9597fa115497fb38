/*
 * Turns pasted billing text back into readable "Label: value" lines. The paste is trimmed first,
 * and if it holds an OpenPGP start marker, only the armored block goes to the OpenPgp decryptor.
 * Otherwise the text is split into lines. One old-form heading anywhere switches every value to
 * per-character decoding with the settings' schedule; otherwise each value must be hexadecimal
 * pairs, shifted back with the catalog's schedule and checked to be UTF-8. The first refusal from
 * any line ends the whole decode with its message.
 */
#include "core/billing/decoder.h"

#include <cctype>
#include <optional>
#include <vector>

#include "core/base/text.h"
#include "core/platform/openpgp.h"

namespace wareloom {

namespace {

constexpr std::string_view kAround = " \t\r\n";

constexpr std::string_view kBeginMessage = "-----BEGIN PGP MESSAGE-----";
constexpr std::string_view kEndMessage = "-----END PGP MESSAGE-----";
constexpr std::string_view kNoCatalogSchedule =
    "This text cannot be decoded: the open catalog has no billing shift schedule yet. A catalog gets its own when its "
    "order scripts are first generated; please open the catalog the order was placed in.";

// Where a refusal points: the line, when there is more than one.
std::string Where(size_t number, size_t lines) {
  return lines > 1 ? "line " + std::to_string(number) : std::string("the text");
}

ShiftRefusal NotHexadecimal(size_t number, size_t lines) {
  return {"This text cannot be decoded: " + Where(number, lines) +
          " is not shifted billing information, whose values are pairs of hexadecimal digits (0 to 9 and A to F). "
          "Please paste the billing information exactly as the order mail shows it; for an order mailed by older order "
          "scripts, with its heading \"" +
          std::string(kOldShiftedHeading) + "\"."};
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // Pasted text may have CR LF ends; the CR is dropped so that headings compare exactly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

bool IsHeading(std::string_view line) {
  return line == kOpenPgpHeading || line == kHexadecimalHeading || line == kOldShiftedHeading;
}

bool IsHexadecimal(std::string_view text) {
  // Empty or odd-length text is refused here, so DecodeHexadecimal reads whole pairs and std::stoi
  // only ever sees hexadecimal digits.
  if (text.empty() || text.size() % 2 != 0) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The length comes from the lead byte's high bits; a continuation byte or a byte from 0xF8 up
    // as a lead gives 0 and fails, as does a sequence cut off by the end of the text.
    const size_t length = lead < 0x80             ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

std::variant<std::string, ShiftRefusal> DecodeHexadecimal(std::string_view hex, const std::vector<int>& schedule,
                                                          size_t number, size_t lines) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  auto decoded = ShiftText(ShiftDirection::kDecode, bytes, schedule);
  // Values shifted with another schedule come back as bytes no form sends.
  if (const auto* plain = std::get_if<std::string>(&decoded); plain != nullptr && !IsUtf8(*plain)) {
    return ShiftRefusal{"This text cannot be decoded: " + Where(number, lines) +
                        " does not decode to readable text with the open catalog's shift schedule. Please open the "
                        "catalog the order was placed in."};
  }
  return decoded;
}

std::variant<std::string, ShiftRefusal> DecryptOpenPgp(OpenPgp& openpgp, const std::string& text) {
  const size_t begin = text.find(kBeginMessage);
  // The end marker is searched from the start marker on, so an end marker standing before the
  // block is not taken.
  const size_t end = text.find(kEndMessage, begin);
  if (end == std::string::npos) {
    return ShiftRefusal{
        "The OpenPGP message could not be decrypted: its last line (" + std::string(kEndMessage) +
        ") is missing. Please copy the whole block from the order mail, from its first line to its last."};
  }
  // Only the block itself, from its first marker to the end of its last, is handed on, with a line
  // end added after it.
  const auto plain = openpgp.Decrypt(text.substr(begin, end + kEndMessage.size() - begin) + "\n");
  if (const auto* failure = std::get_if<OpenPgpFailure>(&plain)) {
    return ShiftRefusal{"The OpenPGP message could not be decrypted: " + failure->cause + "."};
  }
  return TrimPasted(std::get<std::string>(plain));
}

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
    // Each continuation byte adds its six low bits: é, C3 A9, starts at 0x03 and becomes 0x03 << 6
    // | 0x29 = 0xE9.
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return code;
}

// A value of the old form: every character stands for the shifted byte of its code.
std::variant<std::string, ShiftRefusal> DecodeCharacters(std::string_view text, const std::vector<int>& schedule) {
  std::string shifted;
  shifted.reserve(text.size());
  size_t at = 0;
  for (size_t position = 1; at < text.size(); ++position) {
    const std::optional<char32_t> code = NextCharacter(text, at);
    // A character above 0xFF cannot stand for a single shifted byte; `position` counts characters,
    // not bytes, from 1.
    if (!code || *code > 0xFF) return NotShifted(position);
    shifted += static_cast<char>(*code);
  }
  return ShiftText(ShiftDirection::kDecode, shifted, schedule);
}

}  // namespace

std::string TrimPasted(std::string_view text) {
  const size_t first = text.find_first_not_of(kAround);
  // Text made only of blanks and line breaks gives an empty string.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kAround) - first + 1));
}

bool BillingDecoderAvailable(bool secure_server, bool ordering, bool shifted, bool public_key) {
  // For example, with no secure server but ordering with a public key set the decoder is offered;
  // ordering with neither shifted mailing nor a key gives false.
  return secure_server || (ordering && (shifted || public_key));
}

bool CanDecrypt(std::string_view input) { return !TrimPasted(input).empty(); }
bool CanCopyResult(std::string_view result) { return !TrimPasted(result).empty(); }

std::variant<std::string, ShiftRefusal> DecryptBillingText(OpenPgp& openpgp, std::string_view pasted,
                                                           const BillingSchedules& schedules) {
  const std::string text = TrimPasted(pasted);
  // A start marker anywhere sends the whole paste to OpenPGP, even with shifted lines around it.
  if (text.find(kBeginMessage) != std::string::npos) return DecryptOpenPgp(openpgp, text);

  bool old_form = false;
  const std::vector<std::string> lines = Lines(text);
  for (const std::string& line : lines) {
    // One old-form heading anywhere makes every value of the paste decode in the old form.
    if (Trim(line) == kOldShiftedHeading) old_form = true;
  }
  std::vector<int> settings_schedule = ParseShiftSchedule(schedules.settings);
  if (settings_schedule.empty()) settings_schedule = ParseShiftSchedule(kDefaultShiftSchedule);
  // Empty when the catalog has none yet; that is refused only once a hexadecimal value needs it.
  const std::vector<int> catalog_schedule = ParseShiftSchedule(schedules.catalog);

  std::string result;
  for (size_t number = 1; number <= lines.size(); ++number) {
    const std::string line = TrimPasted(lines[number - 1]);
    if (line.empty() || IsHeading(line)) continue;
    // "Label: value", or a value alone; a label whose value was left empty
    // keeps only its colon once the line is trimmed.
    std::string label;
    std::string value = line;
    // The first ": " splits label from value, so a value may itself contain ": "; a line ending in
    // a bare colon is a label with an empty value.
    if (const size_t colon = line.find(": "); colon != std::string::npos) {
      label = line.substr(0, colon);
      value = TrimPasted(line.substr(colon + 2));
    } else if (line.back() == ':' && !IsHexadecimal(line)) {
      label = line.substr(0, line.size() - 1);
      value.clear();
    }
    std::variant<std::string, ShiftRefusal> decoded = std::string();
    if (value.empty()) {
      // Nothing was entered: nothing to decode.
    } else if (old_form) {
      decoded = DecodeCharacters(value, settings_schedule);
    } else if (!IsHexadecimal(value)) {
      return NotHexadecimal(number, lines.size());
    } else if (catalog_schedule.empty()) {
      return ShiftRefusal{std::string(kNoCatalogSchedule)};
    } else {
      decoded = DecodeHexadecimal(value, catalog_schedule, number, lines.size());
    }
    if (const auto* refusal = std::get_if<ShiftRefusal>(&decoded)) return *refusal;
    // Values are joined by LF and each label is written back with ": " before its decoded value;
    // an empty value keeps its label with nothing after it.
    if (!result.empty()) result += '\n';
    result += label.empty() ? std::get<std::string>(decoded) : label + ": " + std::get<std::string>(decoded);
  }
  return result;
}

}  // namespace wareloom
