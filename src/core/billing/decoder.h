// "Decrypt Information": the merchant pastes the billing information of an
// order mail and reads it back. The order scripts mail it in one of three
// forms:
//  - encrypted to the merchant's OpenPGP key, one ASCII-armored message under
//    "Billing information (OpenPGP):", decrypted with the desktop's GnuPG;
//  - shifted with the catalog's own schedule, each value the shifted bytes as
//    upper-case hexadecimal digit pairs, under "Billing information (shifted,
//    hexadecimal):";
//  - in mails from before catalogs had their own schedule, shifted with the
//    settings' schedule and each shifted byte written as the character of that
//    code, under "Billing information (shifted):".
// Every line is "Label: value"; the labels are kept in the result.
#ifndef WARELOOM_CORE_BILLING_DECODER_H_
#define WARELOOM_CORE_BILLING_DECODER_H_

#include <string>
#include <string_view>
#include <variant>

#include "core/billing/shift.h"
#include "core/platform/openpgp.h"

namespace wareloom {

// `text` without the blanks and line breaks around it: a pasted text often
// brings a line end along, and the shifted form never begins or ends in one.
std::string TrimPasted(std::string_view text);

// "&Decrypt Now" is available while the trimmed input is not empty, and
// "Copy To Clipboard  <<" while the trimmed result is not empty.
bool CanDecrypt(std::string_view input);
bool CanCopyResult(std::string_view result);

inline constexpr std::string_view kOpenPgpHeading = "Billing information (OpenPGP):";
inline constexpr std::string_view kHexadecimalHeading = "Billing information (shifted, hexadecimal):";
inline constexpr std::string_view kOldShiftedHeading = "Billing information (shifted):";

// The schedules a mail may have been shifted with: the open catalog's ("Order
// Billing Shift Schedule", empty when it has none yet) and the settings'
// (BillingShiftSchedule; the default schedule when it is not usable, as the
// order scripts were prepared with it).
struct BillingSchedules {
  std::string catalog;
  std::string settings;
};

// The readable text of `pasted`: a whole billing block as the mail shows it
// (headings and blank lines are left out of the result), or a single value.
// An OpenPGP message in it goes to `openpgp`. A text
// that is not billing information of these forms, whose shift would leave the
// byte range, or that does not decode to text is refused with the message to
// show.
std::variant<std::string, ShiftRefusal> DecryptBillingText(OpenPgp& openpgp, std::string_view pasted,
                                                           const BillingSchedules& schedules);

// Whether "Decrypt Billing Information" is offered for the catalog: while the
// secure server service mails billing information, and while the catalog's
// own order forms take orders whose billing information is mailed shifted
// ("Order Quorvin Encrypt") or encrypted (a public key is set).
bool BillingDecoderAvailable(bool secure_server, bool ordering, bool shifted, bool public_key);

// Told when "Paste From Clipboard  >>" finds no text.
inline constexpr std::string_view kNothingToPaste =
    "The clipboard holds no text. Copy the shifted billing information from the order mail first.";
inline constexpr std::string_view kNothingToPasteTitle = "Nothing To Paste";

}  // namespace wareloom

#endif  // WARELOOM_CORE_BILLING_DECODER_H_
