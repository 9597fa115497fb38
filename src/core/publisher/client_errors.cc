/*
 * Maps the FTP client's numeric error codes to the short texts the publish run writes to its log
 * and error list. The table is indexed by each code's distance from ftp::kFirstErrorCode. The
 * static_assert ties the table's length to the code range, so adding a code without a text, or a
 * text without a code, fails to compile.
 */
#include "core/publisher/client_errors.h"

#include <array>

namespace wareloom {

namespace {

// Entry i belongs to code ftp::kFirstErrorCode + i. Moving or removing an entry shifts the text of
// every later code.
constexpr auto kTexts = std::to_array<std::string_view>({
    "no free handles",
    "no global memory",
    "not session owner",
    "cannot initialize network",
    "invalid hostname",
    "cannot create socket",
    "cannot accept connection",
    "cannot connect to server",
    "cannot get peer information",
    "cannot bind socket",
    "cannot listen for connection",
    "invalid parameter",
    "invalid FTP handle",
    "socket select error",
    "cannot read from socket",
    "cannot write to socket",
    "end of file on data connection",
    "connection in use",
    "connection is not in use",
    "timeout waiting for socket",
    "internal synchronization error",
    "server closed connection",
    "server is not ready",
    "remote server is not ",
    "unknown problem with remote",
    "unable to set data port",
    "data port already open",
    "data port is closed",
    "file transfer aborted",
    "data connection is read-only",
    "data connection is write-only",
    "unable to set file type",
    "data connection is passive",
    "cannot determine passive address",
    "cannot create local file",
    "cannot open local file",
    "cannot read local file",
    "cannot write local file",
    "cannot login to remote server please check login name and password",
    "cannot open data connection",
    "file unavailable",
    "insufficient storage space",
    "command not recognized",
    "invalid command argument",
    "command not implemented",
    "invalid command sequence",
    "not logged in",
    "account required",
    "cannot access/create a file or directory on server",
    "file exceeded storage allocation",
    "invalid file name",
    "unexpected server error",
    "unable to restart file transfer",
});
// One text for each code, from the first to the last.
static_assert(kTexts.size() == ftp::kLastErrorCode - ftp::kFirstErrorCode + 1);

}  // namespace

std::string_view ClientErrorText(int code) {
  // Any code outside the range, including 0, gets the empty text instead of an index past the
  // table.
  if (code < ftp::kFirstErrorCode || code > ftp::kLastErrorCode) return "";
  // The subtraction makes the first code index 0. For example, the third code in the range yields
  // the third text.
  return kTexts[static_cast<size_t>(code - ftp::kFirstErrorCode)];
}

}  // namespace wareloom
