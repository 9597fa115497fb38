// The error numbers of the FTP client's failures, carried as the system code
// of the Status each operation returns: one of 22001 to 22053. The numbers are the ones the activity log has always
// shown, so they stay as they are; publisher/client_errors holds their texts.
// Only the codes the client produces or the publisher tests for have a name.
#ifndef WARELOOM_CORE_PLATFORM_FTP_ERRORS_H_
#define WARELOOM_CORE_PLATFORM_FTP_ERRORS_H_

#include <string>
#include <utility>

#include "core/base/status.h"

namespace wareloom::ftp {

inline constexpr int kNoError = 0;

inline constexpr int kFirstErrorCode = 22001;
inline constexpr int kInvalidHostname = 22005;
inline constexpr int kCannotConnect = 22008;
inline constexpr int kCannotReadFromSocket = 22015;
inline constexpr int kCannotWriteToSocket = 22016;
inline constexpr int kEndOfFileOnDataConnection = 22017;
inline constexpr int kTimedOut = 22020;
inline constexpr int kTransferAborted = 22029;
inline constexpr int kCannotDeterminePassiveAddress = 22034;
inline constexpr int kCannotOpenLocalFile = 22036;
inline constexpr int kCannotReadLocalFile = 22037;
inline constexpr int kLoginRefused = 22039;
inline constexpr int kInsufficientStorage = 22042;
// The server does not tell the directory a login starts in.
inline constexpr int kCommandNotImplemented = 22045;
// A file or directory on the server cannot be reached or made; after a
// directory change it means the directory does not exist.
inline constexpr int kCannotAccessRemote = 22049;
// Whatever else went wrong: the last code that fails an item.
inline constexpr int kUnexpectedServerError = 22052;
inline constexpr int kCannotRestartTransfer = 22053;
inline constexpr int kLastErrorCode = kCannotRestartTransfer;

// The codes from here to kLastTransferFailure fail the item, which is then
// retried or skipped.
inline constexpr int kFirstTransferFailure = kFirstErrorCode;
inline constexpr int kLastTransferFailure = kUnexpectedServerError;

// The Status for client error `number` (ok for kNoError) about `context`, the
// remote name or directory.
inline Status ClientStatus(int number, std::string context) {
  StatusCode code = StatusCode::kOther;
  switch (number) {
    case kNoError:
      return Status();
    case kInvalidHostname:
    case kCannotConnect:
      code = StatusCode::kCannotConnect;
      break;
    case kTimedOut:
      code = StatusCode::kTimedOut;
      break;
    case kLoginRefused:
      code = StatusCode::kLoginRefused;
      break;
    case kCannotAccessRemote:
    case kCommandNotImplemented:
      code = StatusCode::kRemoteRefused;
      break;
    case kTransferAborted:
      code = StatusCode::kCancelled;
      break;
    case kInsufficientStorage:
      code = StatusCode::kDiskFull;
      break;
    case kCannotOpenLocalFile:
      code = StatusCode::kNotFound;
      break;
    case kCannotReadFromSocket:
    case kCannotWriteToSocket:
    case kEndOfFileOnDataConnection:
    case kCannotReadLocalFile:
      code = StatusCode::kIoError;
      break;
    default:
      break;
  }
  return Status(code, number, std::move(context));
}

}  // namespace wareloom::ftp

#endif  // WARELOOM_CORE_PLATFORM_FTP_ERRORS_H_
