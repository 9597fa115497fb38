/*
 * Turns errno values into the kinds of failure the messages tell apart, names each kind, and
 * writes a Status as one line. Status::FromErrno relies on StatusCodeFromErrno, and ToString
 * relies on StatusCodeName. Several errno values can share one kind, so the original number is
 * kept in the Status beside its kind.
 */
#include "core/base/status.h"

#include <cerrno>

namespace wareloom {

StatusCode StatusCodeFromErrno(int error) {
  switch (error) {
    // An errno of 0 gives kOk, so a Status built from it by FromErrno reads as success.
    case 0:
      return StatusCode::kOk;
    case ENOENT:
    case ENOTDIR:
      return StatusCode::kNotFound;
    case EEXIST:
    case ENOTEMPTY:
      return StatusCode::kExists;
    case EACCES:
    case EPERM:
      return StatusCode::kNoAccess;
    case EROFS:
      return StatusCode::kReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return StatusCode::kDiskFull;
    case EBUSY:
    case EWOULDBLOCK:
    case ETXTBSY:
      return StatusCode::kBusy;
    case EIO:
      return StatusCode::kIoError;
    case EINVAL:
    case EISDIR:
    case ENAMETOOLONG:
    case EXDEV:
      return StatusCode::kInvalid;
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
      return StatusCode::kCannotConnect;
    case ETIMEDOUT:
      return StatusCode::kTimedOut;
    case ECANCELED:
      return StatusCode::kCancelled;
    // Any errno not listed here, network ones included, falls to kOther.
    default:
      return StatusCode::kOther;
  }
}

std::string_view StatusCodeName(StatusCode code) {
  switch (code) {
    case StatusCode::kOk:
      return "ok";
    case StatusCode::kNotFound:
      return "not found";
    case StatusCode::kCannotOpen:
      return "cannot be opened";
    case StatusCode::kExists:
      return "already exists";
    case StatusCode::kNoAccess:
      return "no access";
    case StatusCode::kReadOnly:
      return "read-only";
    case StatusCode::kDiskFull:
      return "disk full";
    case StatusCode::kBusy:
      return "busy";
    case StatusCode::kCorrupt:
      return "damaged";
    case StatusCode::kIoError:
      return "input/output error";
    case StatusCode::kInvalid:
      return "invalid";
    case StatusCode::kCannotConnect:
      return "cannot connect";
    case StatusCode::kTimedOut:
      return "timed out";
    case StatusCode::kLoginRefused:
      return "login refused";
    case StatusCode::kRemoteRefused:
      return "refused by the server";
    case StatusCode::kCancelled:
      return "cancelled";
    case StatusCode::kOther:
      // kOther ends up with "failed", the same text as any value outside the enum.
      break;
  }
  return "failed";
}

std::string Status::ToString() const {
  if (ok()) return "OK";
  // A Status of kNotFound with the number 2 and the context "store.qwl" gives "store.qwl: not
  // found (2)"; an empty context leaves out both the name and ": ".
  std::string text = context_.empty() ? std::string() : context_ + ": ";
  text += StatusCodeName(code_);
  // A number of 0 is left out, whether it is an errno or an engine code.
  if (system_code_ != 0) text += " (" + std::to_string(system_code_) + ")";
  return text;
}

}  // namespace wareloom
