// What an operation that can fail gives back: a `Status` (ok, or the kind of
// failure, the number the system or engine gave for it, and what was being
// done to what), or a `Result<T>` holding either a value or such a Status.
// Failures are made where the system reports them and carried up unchanged;
// only the command layer turns them into words for the user.
#ifndef WARELOOM_CORE_BASE_STATUS_H_
#define WARELOOM_CORE_BASE_STATUS_H_

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace wareloom {

// The kinds of failure the program's messages tell apart.
enum class StatusCode {
  kOk,
  kNotFound,
  // It exists but cannot be opened (a directory, a file of the wrong kind).
  kCannotOpen,
  kExists,
  kNoAccess,
  kReadOnly,
  kDiskFull,
  kBusy,
  kCorrupt,
  kIoError,
  kInvalid,
  // Network: the server could not be reached, did not answer in time, refused
  // the login, refused a command, or the user stopped the operation.
  kCannotConnect,
  kTimedOut,
  kLoginRefused,
  kRemoteRefused,
  kCancelled,
  kOther,
};

// The kind of failure an errno value stands for (kOk for 0).
StatusCode StatusCodeFromErrno(int error);

class Status {
 public:
  // Success.
  Status() = default;
  // `system_code` is the errno, or the engine's own code (the catalog
  // engine's result code, the FTP client's error number); `context` names the
  // file or remote name and, where it helps, the operation.
  Status(StatusCode code, int system_code, std::string context)
      : code_(code), system_code_(system_code), context_(std::move(context)) {}

  // The failure that errno value `error` stands for.
  static Status FromErrno(int error, std::string context) {
    return Status(StatusCodeFromErrno(error), error, std::move(context));
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  // So that `if (!WriteFileAtomically(...))` reads as it did with a bool.
  explicit operator bool() const { return ok(); }

  StatusCode code() const { return code_; }
  int system_code() const { return system_code_; }
  const std::string& context() const { return context_; }

  // For log lines and test failures: "context: kind (number)", "OK" for success.
  std::string ToString() const;

  friend bool operator==(const Status&, const Status&) = default;

 private:
  StatusCode code_ = StatusCode::kOk;
  int system_code_ = 0;
  std::string context_;
};

// The short English name of a kind ("disk full"), for ToString.
std::string_view StatusCodeName(StatusCode code);

// A value, or the Status that says why there is none. Reads like
// std::optional for the value (and like C++23's std::expected).
template <typename T>
class Result {
 public:
  Result(T value) : content_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  // `failure` must not be ok.
  Result(Status failure) : content_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool ok() const { return content_.index() == 0; }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(content_); }
  const T& value() const& { return std::get<0>(content_); }
  T&& value() && { return std::get<0>(std::move(content_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <typename U = T>
  T value_or(U&& fallback) const& {
    return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

  // The failure; an ok Status when there is a value.
  Status status() const { return ok() ? Status() : std::get<1>(content_); }

  // Equal values, or equal failures.
  friend bool operator==(const Result&, const Result&) = default;
  friend bool operator==(const Result& result, const T& value) { return result.ok() && result.value() == value; }

 private:
  std::variant<T, Status> content_;
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_BASE_STATUS_H_
