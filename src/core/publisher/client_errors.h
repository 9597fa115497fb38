// The texts the publish run shows for the FTP client's error codes.
#ifndef WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_
#define WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_

#include <string_view>

#include "core/base/status.h"
#include "core/platform/ftp_errors.h"

namespace wareloom {

// The text of a client error number; the empty text for 0 and any unknown number.
std::string_view ClientErrorText(int code);
// The text of a failed client operation's Status (its client error number).
inline std::string_view ClientErrorText(const Status& status) { return ClientErrorText(status.system_code()); }

// True for the numbers that count as a transfer failure (retry or skip).
inline bool IsTransferFailure(int code) {
  return code >= ftp::kFirstTransferFailure && code <= ftp::kLastTransferFailure;
}
inline bool IsTransferFailure(const Status& status) { return IsTransferFailure(status.system_code()); }

}  // namespace wareloom

#endif  // WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_
