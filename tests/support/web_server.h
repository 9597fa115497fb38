// A real web server on 127.0.0.1 for the tests of the generated store:
// lighttpd with mod_cgi serves a store directory and runs the order scripts of
// its CGI directory with /usr/bin/perl; started by the test and stopped with
// it. It answers plain HTTP on one port and HTTPS (a self-signed certificate
// for 127.0.0.1) on another, as a host with a secure address does. Beside it
// a capture "sendmail" that keeps every mail the scripts send.
#ifndef WARELOOM_TESTS_SUPPORT_WEB_SERVER_H_
#define WARELOOM_TESTS_SUPPORT_WEB_SERVER_H_

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace wareloom::testing {

// An answer of the server, as it came over the wire.
struct HttpResponse {
  int status = 0;                              // 0: no answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Sends `request` (a whole HTTP/1.0 or 1.1 request, "Connection: close") to
// 127.0.0.1:`port` and reads the answer until the server closes.
HttpResponse SendHttpRequest(int port, const std::string& request);

class WebServer {
 public:
  // Serves `document_root` (created when missing); the scripts of
  // `document_root` + `cgi_path` (".cgi" and ".pl") run as CGI, the other
  // files there are refused, and so is anything under a "carts" or "admin"
  // directory. The configuration and the logs go into `work_directory`.
  WebServer(const std::string& document_root, const std::string& work_directory,
            const std::string& cgi_path = "cgi-bin/");
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>/"
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // The address of the CGI directory, with a final "/".
  std::string cgi_url() const { return url() + cgi_path_; }
  // The same over TLS: "https://127.0.0.1:<tls port>/".
  int tls_port() const { return tls_port_; }
  std::string tls_url() const { return "https://127.0.0.1:" + std::to_string(tls_port_) + "/"; }
  std::string tls_cgi_url() const { return tls_url() + cgi_path_; }

  // `headers`: more header lines, each ending in CR LF ("Cookie: a=b\r\n").
  HttpResponse Get(const std::string& path, const std::string& headers = "") const;
  HttpResponse Post(const std::string& path, const std::string& body,
                    const std::string& content_type = "application/x-www-form-urlencoded",
                    const std::string& headers = "") const;
  // A form posted over HTTPS, as a browser posts to the store's secure address.
  HttpResponse SecurePost(const std::string& path, const std::string& body, const std::string& headers = "") const;

  // What the server and the scripts wrote to its error log so far.
  std::string ErrorLog() const;

 private:
  bool Start();
  void Stop();

  std::string document_root_;
  std::string work_directory_;
  std::string cgi_path_;
  pid_t pid_ = 0;
  int port_ = 0;
  int tls_port_ = 0;
};

// One mail the capture sendmail took.
struct CapturedMail {
  std::vector<std::string> arguments;  // as sendmail was called
  std::string text;                    // headers and body, as the script wrote them
};

// A stand-in for sendmail: a small Perl script in `directory` that appends
// each message it reads from its input to a file there.
class MailCapture {
 public:
  explicit MailCapture(const std::string& directory);

  // The program to give the store as its sendmail path.
  const std::string& sendmail_path() const { return sendmail_path_; }
  // Every mail taken so far, oldest first.
  std::vector<CapturedMail> Mails() const;

 private:
  std::string sendmail_path_;
  std::string mailbox_;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_WEB_SERVER_H_
