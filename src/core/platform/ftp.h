// The FTP client the publisher drives: one control connection per session
// item, synchronous operations that leave an error code (ftp::kNoError for
// success, one of the codes in ftp_errors.h otherwise). The publisher sees only
// the FtpClient interface, so that a test can hand it a client that fails where
// a real server hardly would; CurlFtpClient is the one the program uses.
#ifndef WARELOOM_CORE_PLATFORM_FTP_H_
#define WARELOOM_CORE_PLATFORM_FTP_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/ftp_errors.h"

namespace wareloom {

class FtpClient {
 public:
  // Called while a file is sent: bytes sent, file length.
  using ProgressHook = std::function<void(std::int64_t, std::int64_t)>;
  // Called again and again while an operation waits for the server, so that a
  // window stays live (and its Cancel button can call Cancel).
  using WaitHook = std::function<void()>;

  FtpClient() = default;
  virtual ~FtpClient() = default;
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Host, optionally with ":port" after it; the port otherwise.
  virtual void Configure(const std::string& host, int port, const std::string& login, const std::string& password,
                         int timeout_seconds) = 0;
  virtual void SetHooks(ProgressHook on_progress, WaitHook on_wait) = 0;

  // Opens the control connection and logs in; `connected()` tells the outcome.
  virtual void Connect() = 0;
  virtual bool connected() const = 0;

  // The error code of the last operation; set to ftp::kNoError by clear_error.
  virtual int error() const = 0;
  virtual void clear_error() = 0;

  // The directory the server reported at login ("/home/shop"); empty on failure.
  virtual std::string PrintWorkingDirectory() = 0;
  // Changes to a directory, absolute or relative to the current one;
  // ftp::kCannotAccessRemote when it does not exist.
  virtual void ChangeDirectory(const std::string& directory) = 0;
  virtual void MakeDirectory(const std::string& name) = 0;
  // Uploads `local_path` as `remote_name` into the current directory.
  virtual void PutFile(const std::string& remote_name, const std::string& local_path) = 0;
  virtual void DeleteFile(const std::string& remote_name) = 0;
  // Sends a raw command; its reply is not examined.
  virtual void SendCommand(const std::string& command) = 0;
  // The long listing of the current directory, one line each as the server sent it.
  virtual std::vector<std::string> List() = 0;

  // Asks the operation under way to stop (called from the progress hook).
  virtual void Cancel() = 0;
  virtual void Disconnect() = 0;
};

// Passes every call on to another client, so that a test overrides only the
// operation it makes fail.
class FtpClientWrapper : public FtpClient {
 public:
  // `target` must outlive the wrapper.
  explicit FtpClientWrapper(FtpClient* target) : target_(target) {}

  void Configure(const std::string& host, int port, const std::string& login, const std::string& password,
                 int timeout_seconds) override {
    target_->Configure(host, port, login, password, timeout_seconds);
  }
  void SetHooks(ProgressHook on_progress, WaitHook on_wait) override {
    target_->SetHooks(std::move(on_progress), std::move(on_wait));
  }
  void Connect() override { target_->Connect(); }
  bool connected() const override { return target_->connected(); }
  int error() const override { return target_->error(); }
  void clear_error() override { target_->clear_error(); }
  std::string PrintWorkingDirectory() override { return target_->PrintWorkingDirectory(); }
  void ChangeDirectory(const std::string& directory) override { target_->ChangeDirectory(directory); }
  void MakeDirectory(const std::string& name) override { target_->MakeDirectory(name); }
  void PutFile(const std::string& remote_name, const std::string& local_path) override {
    target_->PutFile(remote_name, local_path);
  }
  void DeleteFile(const std::string& remote_name) override { target_->DeleteFile(remote_name); }
  void SendCommand(const std::string& command) override { target_->SendCommand(command); }
  std::vector<std::string> List() override { return target_->List(); }
  void Cancel() override { target_->Cancel(); }
  void Disconnect() override { target_->Disconnect(); }

 private:
  FtpClient* target_;
};

// The client over libcurl. Also speaks FTPS when the host is given as ftps://.
class CurlFtpClient final : public FtpClient {
 public:
  CurlFtpClient();
  ~CurlFtpClient() override;

  void Configure(const std::string& host, int port, const std::string& login, const std::string& password,
                 int timeout_seconds) override;
  void SetHooks(ProgressHook on_progress, WaitHook on_wait) override;
  void Connect() override;
  bool connected() const override { return connected_; }
  int error() const override { return error_; }
  void clear_error() override { error_ = ftp::kNoError; }
  std::string PrintWorkingDirectory() override;
  void ChangeDirectory(const std::string& directory) override;
  const std::string& current_directory() const { return current_; }
  void MakeDirectory(const std::string& name) override;
  void PutFile(const std::string& remote_name, const std::string& local_path) override;
  void DeleteFile(const std::string& remote_name) override;
  void SendCommand(const std::string& command) override;
  std::vector<std::string> List() override;
  void Cancel() override { cancel_ = true; }
  void Disconnect() override;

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
  ProgressHook on_progress_;
  WaitHook on_wait_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_FTP_H_
