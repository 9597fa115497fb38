// The FTP client the publisher drives: one control connection per session
// item, synchronous operations that leave an error code (ftp::kNoError for
// success, one of the codes in ftp_errors.h otherwise), over libcurl. Also
// speaks FTPS when the host is given as ftps://.
#ifndef WARELOOM_CORE_PLATFORM_FTP_H_
#define WARELOOM_CORE_PLATFORM_FTP_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/ftp_errors.h"

namespace wareloom {

class FtpClient {
 public:
  FtpClient();
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Host, optionally with ":port" after it; the port otherwise.
  void Configure(const std::string& host, int port, const std::string& login, const std::string& password,
                 int timeout_seconds);

  // Opens the control connection and logs in; `connected()` tells the outcome.
  void Connect();
  bool connected() const { return connected_; }

  // The error code of the last operation; set to ftp::kNoError by clear_error.
  int error() const { return error_; }
  void clear_error() { error_ = ftp::kNoError; }

  // The directory the server reported at login ("/home/shop"); empty on failure.
  std::string PrintWorkingDirectory();
  // Changes to a directory, absolute or relative to the current one;
  // ftp::kCannotAccessRemote when it does not exist.
  void ChangeDirectory(const std::string& directory);
  const std::string& current_directory() const { return current_; }
  void MakeDirectory(const std::string& name);
  // Uploads `local_path` as `remote_name` into the current directory.
  void PutFile(const std::string& remote_name, const std::string& local_path);
  void DeleteFile(const std::string& remote_name);
  // Sends a raw command; its reply is not examined.
  void SendCommand(const std::string& command);
  // The long listing of the current directory, one line each as the server sent it.
  std::vector<std::string> List();

  // Asks the operation under way to stop (called from the progress hook).
  void Cancel() { cancel_ = true; }
  void Disconnect();

  // Called while a file is sent: bytes sent, file length.
  std::function<void(std::int64_t, std::int64_t)> on_progress;
  // Called again and again while an operation waits for the server, so that a
  // window stays live (and its Cancel button can call Cancel).
  std::function<void()> on_wait;

 private:
  struct Handle;
  // Runs one request on the connection; sets the error code from its outcome.
  bool Perform(const std::string& path, bool directory, const std::vector<std::string>& commands);
  std::string Url(const std::string& path, bool directory) const;

  std::unique_ptr<Handle> handle_;
  std::string host_;
  int port_ = 21;
  std::string login_, password_;
  int timeout_ = 60;
  bool connected_ = false;
  bool cancel_ = false;
  int error_ = ftp::kNoError;
  std::string login_directory_;
  std::string current_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_FTP_H_
