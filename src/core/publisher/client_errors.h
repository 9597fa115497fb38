// The texts the publish run shows for the FTP client's error codes.
#ifndef WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_
#define WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_

#include <string_view>

#include "core/platform/ftp_errors.h"

namespace wareloom {

// The text of a client error code; the empty text for 0 and any unknown code.
std::string_view ClientErrorText(int code);

// True for the codes that count as a transfer failure (retry or skip).
inline bool IsTransferFailure(int code) {
  return code >= ftp::kFirstTransferFailure && code <= ftp::kLastTransferFailure;
}

}  // namespace wareloom

#endif  // WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_
