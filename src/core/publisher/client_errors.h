// The FTP client's error codes and the texts the publish run shows for them.
#ifndef WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_
#define WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_

#include <string_view>

namespace wareloom {

// Codes with a meaning beyond their text.
inline constexpr int kNoSuchRemoteDirectory = 22049;  // after a directory change: make it
inline constexpr int kFirstTransferFailure = 22001;   // client errors from here ...
inline constexpr int kLastTransferFailure = 22052;    // ... to here fail the item and retry it

// The text of a client error code; the empty text for 0 and any unknown code.
std::string_view ClientErrorText(int code);

// True for the codes that count as a transfer failure (retry or skip).
inline bool IsTransferFailure(int code) { return code >= kFirstTransferFailure && code <= kLastTransferFailure; }

}  // namespace wareloom

#endif  // WARELOOM_CORE_PUBLISHER_CLIENT_ERRORS_H_
