// "Decrypt Information": the merchant pastes the shifted billing information
// of an order mail and reads it back. The order scripts write every shifted
// byte as the character of that code (so the mail stays UTF-8); decoding takes
// the characters back to bytes, undoes the shift and gives the UTF-8 text the
// customer entered.
#ifndef WARELOOM_CORE_BILLING_DECODER_H_
#define WARELOOM_CORE_BILLING_DECODER_H_

#include <string>
#include <string_view>
#include <variant>

#include "core/billing/shift.h"

namespace wareloom {

// `text` without the blanks and line breaks around it: a pasted text often
// brings a line end along, and the shifted form never begins or ends in one.
std::string TrimPasted(std::string_view text);

// "&Decrypt Now" is available while the trimmed input is not empty, and
// "Copy To Clipboard  <<" while the trimmed result is not empty.
bool CanDecrypt(std::string_view input);
bool CanCopyResult(std::string_view result);

// The readable text of `pasted` (UTF-8), trimmed first, decoded with the
// schedule of the settings (BillingShiftSchedule; the default schedule when it
// is not usable, as the order scripts are prepared). A character that no
// shifted byte gives, or one whose code the shift would take out of the byte
// range, is refused with the message to show.
std::variant<std::string, ShiftRefusal> DecryptBillingText(std::string_view pasted, std::string_view schedule_setting);

// Told when "Paste From Clipboard  >>" finds no text.
inline constexpr std::string_view kNothingToPaste =
    "The clipboard holds no text. Copy the shifted billing information from the order mail first.";
inline constexpr std::string_view kNothingToPasteTitle = "Nothing To Paste";

}  // namespace wareloom

#endif  // WARELOOM_CORE_BILLING_DECODER_H_
