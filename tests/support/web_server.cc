/*
 * Runs lighttpd as a child process on two free loopback ports, one plain and one TLS, serving a
 * document root whose CGI scripts run through a Perl wrapper. The constructor makes the
 * directories, the wrapper and a certificate, then calls Start up to five times; the destructor
 * stops the child. Get and Post speak raw HTTP/1.0 over sockets through SendHttpRequest, and
 * SecurePost uses libcurl against the TLS port. MailCapture writes a Perl script to use as
 * sendmail that appends each mail to a mailbox file, and Mails parses that file back.
 */
#include "tests/support/web_server.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "core/platform/files.h"
#include "tests/support/disk.h"

// posix_spawn is handed environ, so lighttpd and the scripts it runs inherit the test process's
// variables, such as the temporary HOME set by the tests' main.
extern char** environ;

namespace wareloom::testing {

namespace {

constexpr const char* kLighttpd = "/usr/sbin/lighttpd";

// Returns a connected socket or -1. Both directions get a 30-second timeout, so a server that
// hangs makes send or recv fail instead of blocking the test forever.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  timeval timeout{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  return fd;
}

// A port no one listens on now; the server is started on it right after.
int FreePort() {
  // The address is zeroed, so sin_port is 0 and bind lets the kernel pick a free port. getsockname
  // reads that port back before the socket is closed.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port for the web server");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// "a" becomes "a/", "a/" stays as it is, and "" becomes "/".
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

void WriteExecutable(const std::string& path, const std::string& text) {
  // Mode 0755 lets lighttpd execute the file. Either a failed write or a failed chmod throws.
  if (!Disk().WriteFileAtomically(path, text, Flush::kNo) || chmod(path.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

// A Perl single-quoted string holding `text`.
std::string PerlQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // Only backslash and single quote need escaping inside Perl single quotes, so it's becomes
    // 'it\'s'.
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// The interpreter lighttpd starts the order scripts with: /usr/bin/perl with
// the switches of the script's first line, since Perl refuses a "-T" there
// that its command line lacks. So taint mode works as on a host that starts
// the script by its first line.
constexpr const char* kPerlCgi = R"(#!/usr/bin/perl
use strict;
use warnings;
my $script = $ARGV[0];
open(my $in, '<', $script) or die "cannot read $script: $!\n";
my $first = <$in> // '';
close $in;
my @switches = $first =~ /^#!\S+((?:[ \t]+-[A-Za-z]+)*)/ ? split(' ', $1) : ();
exec '/usr/bin/perl', @switches, $script or die "cannot run perl: $!\n";
)";

// A self-signed certificate for 127.0.0.1 with its key, in one file as
// lighttpd reads it; made once per server, for a day.
void MakeCertificate(const std::string& pem) {
  // Writes the key to pem + ".key" and the certificate to pem + ".crt", then joins both into pem.
  // The paths are single-quoted for the shell, and any nonzero exit throws.
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      pem + ".key' -out '" + pem + ".crt' 2>/dev/null && cat '" + pem + ".key' '" + pem + ".crt' > '" + pem + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make a test certificate with openssl");
}

std::string ServerConfig(const std::string& root, const std::string& work, const std::string& cgi_path, int port,
                         int tls_port) {
  // The first block serves the same root over TLS on tls_port. The carts/admin deny comes first,
  // so it wins even under the script path. Under "^/" + cgi_path, .cgi and .pl files run through
  // the perl-cgi wrapper, and every other URL there is denied.
  return "server.modules = (\"mod_access\", \"mod_cgi\", \"mod_accesslog\", \"mod_openssl\")\n"
         // The same store over TLS on a second port, as a host's secure address.
         "$SERVER[\"socket\"] == \"127.0.0.1:" +
         std::to_string(tls_port) +
         "\" {\n"
         "  ssl.engine = \"enable\"\n"
         "  ssl.pemfile = \"" +
         work +
         "server.pem\"\n"
         "}\n"
         "server.document-root = \"" +
         root +
         "\"\n"
         "server.bind = \"127.0.0.1\"\n"
         "server.port = " +
         std::to_string(port) +
         "\n"
         "server.errorlog = \"" +
         work +
         "error.log\"\n"
         "server.breakagelog = \"" +
         work +
         "error.log\"\n"
         "accesslog.filename = \"" +
         work +
         "access.log\"\n"
         "server.upload-dirs = (\"" +
         work +
         "\")\n"
         "index-file.names = (\"index.htm\", \"index.html\")\n"
         "mimetype.assign = (\".htm\" => \"text/html\", \".html\" => \"text/html\", \".gif\" => \"image/gif\",\n"
         "                   \".jpg\" => \"image/jpeg\", \".png\" => \"image/png\", \".css\" => \"text/css\",\n"
         "                   \".js\" => \"text/javascript\", \".txt\" => \"text/plain\")\n"
         // The carts and the administration files are never served.
         "$HTTP[\"url\"] =~ \"(^|/)(carts|admin)(/|$)\" {\n"
         "  url.access-deny = (\"\")\n"
         "}\n"
         "else $HTTP[\"url\"] =~ \"^/" +
         cgi_path +
         "\" {\n"
         "  cgi.assign = (\".cgi\" => \"" +
         work + "perl-cgi\", \".pl\" => \"" + work +
         "perl-cgi\")\n"
         // As in a host's cgi-bin, the settings and data files beside the scripts are not served.
         "  $HTTP[\"url\"] !~ \"\\.(cgi|pl)$\" {\n"
         "    url.access-deny = (\"\")\n"
         "  }\n"
         "}\n";
}

}  // namespace

// Returns a default HttpResponse when the connection fails or the answer has no "HTTP/" start or
// no blank line. The answer is read until the server closes, which the requests ensure by sending
// Connection: close.
HttpResponse SendHttpRequest(int port, const std::string& request) {
  HttpResponse response;
  const int fd = Connect(port);
  if (fd < 0) return response;
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse a body before it is all sent; its answer is still read
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  char buffer[16384];
  // recv returns 0 when the server closes and -1 after the 30-second timeout; either ends the read
  // with whatever arrived.
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(fd);

  const size_t head_end = answer.find("\r\n\r\n");
  if (head_end == std::string::npos || answer.compare(0, 5, "HTTP/") != 0) return response;
  const size_t blank = answer.find(' ');
  // For "HTTP/1.0 200 OK", the number after the first space is read, giving status 200.
  response.status = std::atoi(answer.c_str() + blank + 1);
  size_t line = answer.find("\r\n") + 2;
  // Walks the header lines from just past the status line up to the blank line. A line without a
  // colon is skipped.
  while (line < head_end) {
    const size_t end = answer.find("\r\n", line);
    const std::string header = answer.substr(line, end - line);
    const size_t colon = header.find(':');
    if (colon != std::string::npos) {
      std::string name = header.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const size_t value = header.find_first_not_of(' ', colon + 1);
      // Names are lowercased, so "Content-Type" is stored as "content-type". A repeated header
      // keeps only its last value.
      response.headers[name] = value == std::string::npos ? "" : header.substr(value);
    }
    line = end + 2;
  }
  // Everything after the blank line, as bytes, whatever the Content-Length says.
  response.body = answer.substr(head_end + 4);
  return response;
}

// The wrapper and the certificate are made once here and reused by every Start attempt.
WebServer::WebServer(const std::string& document_root, const std::string& work_directory, const std::string& cgi_path)
    : document_root_(WithSlash(document_root)), work_directory_(WithSlash(work_directory)), cgi_path_(cgi_path) {
  Disk().MakeDirectories(document_root_);
  Disk().MakeDirectories(work_directory_);
  WriteExecutable(work_directory_ + "perl-cgi", kPerlCgi);
  MakeCertificate(work_directory_ + "server.pem");
  // Another program may take the free port between the look and the start: then again, on another.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (Start()) return;
  }
  // After five failed starts, lighttpd's own output and its error log are put into the exception
  // text.
  throw std::runtime_error("the web server did not start: " + ErrorLog());
}

WebServer::~WebServer() { Stop(); }

// Picks both ports again on each attempt and rewrites the config with them. Returns false when
// lighttpd exits early or is not ready within 10 seconds, so the constructor can retry. Throws
// when the config cannot be written or the spawn fails.
bool WebServer::Start() {
  port_ = FreePort();
  tls_port_ = FreePort();
  const std::string config = work_directory_ + "lighttpd.conf";
  if (!Disk().WriteFileAtomically(config, ServerConfig(document_root_, work_directory_, cgi_path_, port_, tls_port_),
                                  Flush::kNo)) {
    throw std::runtime_error("cannot write " + config);
  }
  const std::string output = work_directory_ + "lighttpd.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdin comes from /dev/null, and stdout and stderr are appended to lighttpd.out, which ErrorLog
  // reads.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // -D keeps lighttpd in the foreground, so pid_ is the server itself and Stop can signal and reap
  // it.
  const char* argv[] = {kLighttpd, "-D", "-f", config.c_str(), nullptr};
  const int spawned = posix_spawn(&pid_, kLighttpd, &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + std::string(kLighttpd));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // The child has exited, for example because a port was taken. Clearing pid_ keeps Stop from
    // signalling a reaped pid.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = 0;
      return false;
    }
    // The server counts as ready only when both the plain and the TLS port accept a connection.
    if (const int fd = Connect(port_); fd >= 0) {
      close(fd);
      if (const int tls = Connect(tls_port_); tls >= 0) {
        close(tls);
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Timed out while lighttpd still runs, so it is terminated before the next attempt.
  Stop();
  return false;
}

void WebServer::Stop() {
  // The pid_ check makes a second Stop, or one after a failed Start, do nothing. waitpid reaps the
  // child so no zombie stays behind.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
}

// headers is inserted as it is, so each of its lines must end in "\r\n".
HttpResponse WebServer::Get(const std::string& path, const std::string& headers) const {
  return SendHttpRequest(port_, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n" +
                                    headers + "Connection: close\r\n\r\n");
}

HttpResponse WebServer::Post(const std::string& path, const std::string& body, const std::string& content_type,
                             const std::string& headers) const {
  // Content-Length is body.size(), so a body with NUL bytes is sent whole.
  return SendHttpRequest(port_, "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                    "\r\nContent-Type: " + content_type +
                                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers +
                                    "Connection: close\r\n\r\n" + body);
}

// Always posts as application/x-www-form-urlencoded. headers is split at each "\r\n", so a final
// piece without one is not sent.
HttpResponse WebServer::SecurePost(const std::string& path, const std::string& body, const std::string& headers) const {
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return response;
  std::string head;
  // The unary + turns the captureless lambda into a plain function pointer, which curl's variadic
  // setopt needs for a C callback.
  const auto collect = +[](char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
  };
  curl_slist* lines = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  for (size_t start = 0, end; (end = headers.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines = curl_slist_append(lines, headers.substr(start, end - start).c_str());
  }
  // "/x" and "x" both give tls_url() + "x".
  const std::string url = tls_url() + (path.starts_with("/") ? path.substr(1) : path);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  // The explicit size keeps curl from taking the body's length with strlen, which would cut it at
  // the first NUL.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  // The server's certificate is the test's own, made for 127.0.0.1.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &head);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  // On any transfer error the response stays default-constructed, and the collected body is not
  // cleared.
  if (curl_easy_perform(curl) == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    // Starting at the first "\r\n" skips the status line. Each pass takes the text between two
    // consecutive "\r\n", and the empty line at the end has no colon and is skipped.
    for (size_t start = head.find("\r\n"), end;
         start != std::string::npos && (end = head.find("\r\n", start + 2)) != std::string::npos; start = end) {
      const std::string header = head.substr(start + 2, end - start - 2);
      const size_t colon = header.find(':');
      if (colon == std::string::npos) continue;
      std::string name = header.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const size_t value = header.find_first_not_of(' ', colon + 1);
      response.headers[name] = value == std::string::npos ? "" : header.substr(value);
    }
  }
  // Reached on every path after curl_easy_init succeeds, so the list and the handle are always
  // freed.
  curl_slist_free_all(lines);
  curl_easy_cleanup(curl);
  return response;
}

// Missing files contribute nothing, so the result is "" when lighttpd never wrote either log.
std::string WebServer::ErrorLog() const {
  return Disk().ReadFile(work_directory_ + "lighttpd.out").value_or("") +
         Disk().ReadFile(work_directory_ + "error.log").value_or("");
}

MailCapture::MailCapture(const std::string& directory) {
  const std::string dir = WithSlash(directory);
  Disk().MakeDirectories(dir);
  sendmail_path_ = dir + "sendmail";
  // The script reads all of stdin in binary mode and appends to the mailbox under an exclusive
  // flock, so mails sent by scripts running at the same time do not interleave. Tabs, CR and LF in
  // arguments become spaces, so the header line stays one line.
  mailbox_ = dir + "mailbox";
  // Each mail as a line "mail <length>" with the arguments after tabs, then the mail itself.
  WriteExecutable(sendmail_path_,
                  "#!/usr/bin/perl\n"
                  "# Keeps each mail it is given, in place of sendmail.\n"
                  "use strict;\n"
                  "use warnings;\n"
                  "use Fcntl qw(:flock);\n"
                  "binmode STDIN;\n"
                  "my $text = do { local $/; <STDIN> } // '';\n"
                  "open(my $box, '>>', " +
                      PerlQuoted(mailbox_) +
                      ") or die \"cannot open the mailbox: $!\\n\";\n"
                      "binmode $box;\n"
                      "flock($box, LOCK_EX) or die \"cannot lock the mailbox: $!\\n\";\n"
                      "my @arguments = map { (my $a = $_) =~ s/[\\t\\r\\n]/ /g; $a } @ARGV;\n"
                      "print $box join(\"\\t\", 'mail ' . length($text), @arguments), \"\\n\", "
                      "$text;\n"
                      "close $box or die \"cannot write the mailbox: $!\\n\";\n");
}

// A mailbox holding "mail 5\t-t\nHello" gives one mail with arguments {"-t"} and text "Hello".
// Parsing stops at the first line that does not start with "mail ", and a missing file gives none.
std::vector<CapturedMail> MailCapture::Mails() const {
  std::vector<CapturedMail> mails;
  const std::string box = Disk().ReadFile(mailbox_).value_or("");
  size_t at = 0;
  while (at < box.size()) {
    const size_t end = box.find('\n', at);
    if (end == std::string::npos || box.compare(at, 5, "mail ") != 0) break;
    CapturedMail mail;
    const std::string head = box.substr(at, end - at);
    size_t field = head.find('\t');
    // The byte count sits between "mail " and the first tab, or the end of the line when there are
    // no arguments. stoul throws when it is not a number.
    const size_t length = std::stoul(head.substr(5, field == std::string::npos ? std::string::npos : field - 5));
    while (field != std::string::npos) {
      const size_t next = head.find('\t', field + 1);
      mail.arguments.push_back(
          head.substr(field + 1, next == std::string::npos ? std::string::npos : next - field - 1));
      field = next;
    }
    // substr stops at the end of the file when fewer bytes than stated are left.
    mail.text = box.substr(end + 1, length);
    mails.push_back(std::move(mail));
    // The next header starts right after the mail's text, which need not end in a newline.
    at = end + 1 + length;
  }
  return mails;
}

}  // namespace wareloom::testing
