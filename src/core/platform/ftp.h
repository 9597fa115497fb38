// The FTP client the publisher drives: one control connection per session
// item, synchronous operations that each return a Status (ok, or one whose
// system code is one of the numbers in ftp_errors.h and whose context is the
// remote name). The publisher sees only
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

#include "core/base/status.h"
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

  // Opens the control connection and logs in; `connected()` tells whether it
  // is still open.
  virtual Status Connect() = 0;
  virtual bool connected() const = 0;

  // The directory the server reported at login ("/home/shop").
  virtual Result<std::string> PrintWorkingDirectory() = 0;
  // Changes to a directory, absolute or relative to the current one;
  // ftp::kCannotAccessRemote when it does not exist.
  virtual Status ChangeDirectory(const std::string& directory) = 0;
  virtual Status MakeDirectory(const std::string& name) = 0;
  // Uploads `local_path` as `remote_name` into the current directory.
  virtual Status PutFile(const std::string& remote_name, const std::string& local_path) = 0;
  virtual Status DeleteFile(const std::string& remote_name) = 0;
  // Sends a raw command; only a failure to deliver it is reported.
  virtual Status SendCommand(const std::string& command) = 0;
  // The long listing of the current directory, one line each as the server sent it.
  virtual Result<std::vector<std::string>> List() = 0;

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
  Status Connect() override { return target_->Connect(); }
  bool connected() const override { return target_->connected(); }
  Result<std::string> PrintWorkingDirectory() override { return target_->PrintWorkingDirectory(); }
  Status ChangeDirectory(const std::string& directory) override { return target_->ChangeDirectory(directory); }
  Status MakeDirectory(const std::string& name) override { return target_->MakeDirectory(name); }
  Status PutFile(const std::string& remote_name, const std::string& local_path) override {
    return target_->PutFile(remote_name, local_path);
  }
  Status DeleteFile(const std::string& remote_name) override { return target_->DeleteFile(remote_name); }
  Status SendCommand(const std::string& command) override { return target_->SendCommand(command); }
  Result<std::vector<std::string>> List() override { return target_->List(); }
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
  Status Connect() override;
  bool connected() const override { return connected_; }
  Result<std::string> PrintWorkingDirectory() override;
  Status ChangeDirectory(const std::string& directory) override;
  const std::string& current_directory() const { return current_; }
  Status MakeDirectory(const std::string& name) override;
  Status PutFile(const std::string& remote_name, const std::string& local_path) override;
  Status DeleteFile(const std::string& remote_name) override;
  Status SendCommand(const std::string& command) override;
  Result<std::vector<std::string>> List() override;
  void Cancel() override { cancel_ = true; }
  void Disconnect() override;

 private:
  struct Handle;
  // Runs one request on the connection; its outcome about `context`.
  Status Perform(const std::string& path, bool directory, const std::vector<std::string>& commands,
                 const std::string& context);
  std::string Url(const std::string& path, bool directory) const;

  std::unique_ptr<Handle> handle_;
  std::string host_;
  int port_ = 21;
  std::string login_, password_;
  int timeout_ = 60;
  bool connected_ = false;
  bool cancel_ = false;
  std::string login_directory_;
  std::string current_;
  ProgressHook on_progress_;
  WaitHook on_wait_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_PLATFORM_FTP_H_
