// A real FTP server on 127.0.0.1 for the publisher's tests (pyftpdlib, run by
// tests/support/ftp_server.py), started by the test and stopped with it.
#ifndef WARELOOM_TESTS_SUPPORT_FTP_SERVER_H_
#define WARELOOM_TESTS_SUPPORT_FTP_SERVER_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace wareloom::testing {

class FtpServer {
 public:
  // Serves `root` (created when missing) in `mode` (see ftp_server.py).
  explicit FtpServer(const std::string& root, const std::string& mode = "normal");
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Every command the server received so far, one a line.
  std::vector<std::string> Commands() const;

 private:
  std::string root_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_FTP_SERVER_H_
