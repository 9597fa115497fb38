/*
 * Runs FTP operations through libcurl, one request at a time over one easy handle. Connect must
 * come first: it builds the handle, sets login, timeouts and the progress callback, then logs in
 * with an empty directory request and learns the entry path. The client keeps its own current
 * directory in current_, so every later request names a full path built by Url. Each operation
 * sets its options and calls Perform, which runs the request, resets the handle to a body-less
 * directory request and turns the libcurl code into a publisher Status.
 */
#include "core/platform/ftp.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace wareloom {

namespace {

// curl_global_init must run once per process before any easy handle exists; call_once lets every
// constructor share that one call.
void StartCurl() {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The publisher's code for a libcurl failure.
int ClientCode(CURLcode code) {
  // Several remote refusals collapse into kCannotAccessRemote, and any code not listed becomes
  // kUnexpectedServerError.
  switch (code) {
    case CURLE_OK:
      return ftp::kNoError;
    case CURLE_COULDNT_RESOLVE_HOST:
      return ftp::kInvalidHostname;
    case CURLE_COULDNT_CONNECT:
      return ftp::kCannotConnect;
    case CURLE_LOGIN_DENIED:
      return ftp::kLoginRefused;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return ftp::kCannotAccessRemote;
    case CURLE_OPERATION_TIMEDOUT:
      return ftp::kTimedOut;
    case CURLE_SEND_ERROR:
      return ftp::kCannotWriteToSocket;
    case CURLE_RECV_ERROR:
      return ftp::kCannotReadFromSocket;
    case CURLE_PARTIAL_FILE:
      return ftp::kEndOfFileOnDataConnection;
    case CURLE_READ_ERROR:
      return ftp::kCannotReadLocalFile;
    case CURLE_FILE_COULDNT_READ_FILE:
      return ftp::kCannotOpenLocalFile;
    case CURLE_ABORTED_BY_CALLBACK:
      return ftp::kTransferAborted;
    case CURLE_REMOTE_DISK_FULL:
      return ftp::kInsufficientStorage;
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
      return ftp::kCannotDeterminePassiveAddress;
    default:
      return ftp::kUnexpectedServerError;
  }
}

// A path segment for a URL.
std::string Escape(CURL* curl, const std::string& text) {
  // Percent-encodes one segment, so "a b" becomes "a%20b" and a "/" inside a name cannot split it.
  // When escaping yields null, the raw text is used.
  char* escaped = curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
  std::string result = escaped == nullptr ? text : escaped;
  curl_free(escaped);
  return result;
}

// Write callback for List. It appends each chunk to the std::string given as WRITEDATA and returns
// the full byte count, since any smaller count makes libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Default write callback: it swallows response bodies instead of letting libcurl write them to
// stdout.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

// The easy handle runs inside a multi handle of its own, which also keeps the
// control connection between requests. libcurl 7.88's own blocking loop can
// sleep a whole second after reading a PASV reply before it opens the data
// connection: it leaves neither a socket nor a timer to wake it. Here a second
// turn right after each one opens it at once, and a short poll ceiling bounds
// any other such sleep; both cost nothing while a server takes its time.
struct CurlFtpClient::Handle {
  CURL* curl = nullptr;
  CURLM* multi = nullptr;
  ~Handle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }

  // Adds the easy handle to the multi handle for one request, drives it until nothing runs, then
  // removes it so the next call can add it again. The multi handle is made once and kept, so its
  // connection cache holds the control connection between requests.
  CURLcode Run() {
    if (multi == nullptr) multi = curl_multi_init();
    if (multi == nullptr || curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    int running = 1;
    CURLMcode status = CURLM_OK;
    while (status == CURLM_OK && running > 0) {
      status = curl_multi_perform(multi, &running);
      // A second turn starts a data connection whose PASV reply the first one read.
      if (status == CURLM_OK && running > 0) status = curl_multi_perform(multi, &running);
      if (status == CURLM_OK && running > 0) status = curl_multi_poll(multi, nullptr, 0, kPollCeilingMs, nullptr);
    }
    // A multi-level error leaves no per-transfer result, so it is reported as a receive error,
    // which Perform treats as a lost connection.
    CURLcode code = status == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR;
    int left = 0;
    // The transfer's own result, from the DONE message for this easy handle, replaces the loop's.
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == curl) code = message->data.result;
    }
    curl_multi_remove_handle(multi, curl);
    return code;
  }

  static constexpr int kPollCeilingMs = 5;
};

CurlFtpClient::CurlFtpClient() : handle_(std::make_unique<Handle>()) { StartCurl(); }

CurlFtpClient::~CurlFtpClient() = default;

void CurlFtpClient::Configure(const std::string& host, int port, const std::string& login, const std::string& password,
                              int timeout_seconds) {
  host_ = host;
  port_ = port;
  // "example.com:2121" splits into host "example.com" and port 2121, overriding the port argument.
  // A host containing "//" is kept whole with the given port, and atoi gives 0 for text that is
  // not a number.
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find("//") == std::string::npos) {
    host_ = host.substr(0, colon);
    port_ = std::atoi(host.c_str() + colon + 1);
  }
  login_ = login;
  password_ = password;
  timeout_ = timeout_seconds;
}

void CurlFtpClient::SetHooks(ProgressHook on_progress, WaitHook on_wait) {
  on_progress_ = std::move(on_progress);
  on_wait_ = std::move(on_wait);
}

std::string CurlFtpClient::Url(const std::string& path, bool directory) const {
  std::string url = host_.find("://") == std::string::npos ? "ftp://" + host_ : host_;
  url += ":" + std::to_string(port_) + "/";
  // An absolute path: "%2F" keeps its leading "/" for the server.
  std::string rest = path;
  if (!rest.empty() && rest.front() == '/') {
    url += "%2F";
    rest.erase(0, 1);
  }
  // Escapes each non-empty segment, so repeated slashes collapse: "a//b" adds "a/b".
  size_t start = 0;
  while (start < rest.size()) {
    const size_t slash = rest.find('/', start);
    const std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) url += Escape(handle_->curl, part) + (slash == std::string::npos ? "" : "/");
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // A trailing "/" makes libcurl treat the URL as a directory rather than as a file to fetch.
  if (directory && url.back() != '/') url += '/';
  return url;
}

Status CurlFtpClient::Perform(const std::string& path, bool directory, const std::vector<std::string>& commands,
                              const std::string& context) {
  CURL* curl = handle_->curl;
  curl_easy_setopt(curl, CURLOPT_URL, Url(path, directory).c_str());
  curl_slist* quote = nullptr;
  for (const std::string& command : commands) quote = curl_slist_append(quote, command.c_str());
  // POSTQUOTE commands run after the main request on the same control connection. The list is
  // freed only after the option is cleared, so the handle never holds freed memory.
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quote);
  const CURLcode code = handle_->Run();
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(quote);
  // Back to a plain request for the next operation.
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  // These codes mean the connection or login is gone; other failures, such as a refused file,
  // leave the session usable.
  if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_LOGIN_DENIED ||
      code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_OPERATION_TIMEDOUT) {
    connected_ = false;
  }
  return ftp::ClientStatus(ClientCode(code), context);
}

Status CurlFtpClient::Connect() {
  // Drops any earlier handles, so a repeated Connect starts from fresh options.
  Disconnect();
  handle_->curl = curl_easy_init();
  CURL* curl = handle_->curl;
  curl_easy_setopt(curl, CURLOPT_USERNAME, login_.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout_));
  curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, static_cast<long>(timeout_));
  // One CWD to the whole directory, then the command on the file name, which matches the full
  // paths Url builds.
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // PASV: every IPv4 server speaks it, and on loopback tests EPSV data
  // connections were seen to stall for the whole time-out.
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
  // With NOBODY the login request only probes the directory and transfers no listing.
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(
      curl, CURLOPT_XFERINFOFUNCTION,
      +[](void* self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) -> int {
        auto* client = static_cast<CurlFtpClient*>(self);
        if (client->on_progress_ && total > 0) client->on_progress_(sent, total);
        if (client->on_wait_) client->on_wait_();
        return client->cancel_ ? 1 : 0;
      });
  cancel_ = false;
  // Set before the probe, because Perform may clear it.
  connected_ = true;
  current_.clear();
  login_directory_.clear();
  if (Status connected = Perform("", true, {}, host_); !connected.ok()) {
    connected_ = false;
    return connected;
  }
  char* entry = nullptr;
  // When the server gives no entry path, login_directory_ stays empty and PrintWorkingDirectory
  // answers kCommandNotImplemented.
  if (curl_easy_getinfo(curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry != nullptr) {
    login_directory_ = entry;
  }
  current_ = login_directory_;
  return Status();
}

Result<std::string> CurlFtpClient::PrintWorkingDirectory() {
  if (!connected_ || login_directory_.empty()) {
    return ftp::ClientStatus(ftp::kCommandNotImplemented, "PWD");  // the server does not tell its directory
  }
  return login_directory_;
}

Status CurlFtpClient::ChangeDirectory(const std::string& directory) {
  std::string target = directory;
  // A relative name joins onto current_: "img" from "/home/shop" becomes "/home/shop/img", and
  // from "/" becomes "/img". current_ moves only after the probe succeeds.
  if (target.empty() || target.front() != '/') target = (current_ == "/" ? "" : current_) + "/" + directory;
  Status changed = Perform(target, true, {}, target);
  if (changed.ok()) current_ = target;
  return changed;
}

Status CurlFtpClient::MakeDirectory(const std::string& name) { return Perform(current_, true, {"MKD " + name}, name); }

Status CurlFtpClient::DeleteFile(const std::string& remote_name) {
  return Perform(current_, true, {"DELE " + remote_name}, remote_name);
}

Status CurlFtpClient::SendCommand(const std::string& command) {
  // A leading "*" tells libcurl to ignore the command's reply, so only delivery failures come
  // back.
  return Perform(current_, true, {"*" + command}, command);
}

Status CurlFtpClient::PutFile(const std::string& remote_name, const std::string& local_path) {
  FILE* file = std::fopen(local_path.c_str(), "rb");
  if (file == nullptr) return ftp::ClientStatus(ftp::kCannotOpenLocalFile, local_path);
  // The length, found by seeking to the end, becomes the upload size, which gives the progress
  // callback its total.
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  CURL* curl = handle_->curl;
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READDATA, file);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, nullptr);  // fread on READDATA
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(length));
  // A file URL, not a directory one, so libcurl stores the data under that name.
  Status sent = Perform((current_ == "/" ? "" : current_) + "/" + remote_name, false, {}, remote_name);
  std::fclose(file);
  return sent;
}

Result<std::vector<std::string>> CurlFtpClient::List() {
  std::string text;
  CURL* curl = handle_->curl;
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  // With NOBODY off, LIST on the directory URL transfers the listing into text.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "LIST");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
  Status listed = Perform(current_, true, {}, current_);
  // Cleared because text dies when the function returns.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  if (!listed.ok()) return listed;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // Each line keeps its "\n" and any "\r" before it; a last line without a newline is kept as it
    // is.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Sets both handles to null, so a repeated call, Connect or the destructor never cleans one up
// twice.
void CurlFtpClient::Disconnect() {
  if (handle_->curl != nullptr) {
    curl_easy_cleanup(handle_->curl);
    handle_->curl = nullptr;
  }
  if (handle_->multi != nullptr) {
    curl_multi_cleanup(handle_->multi);  // closes the control connection
    handle_->multi = nullptr;
  }
  connected_ = false;
}

}  // namespace wareloom
