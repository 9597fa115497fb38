/*
 * Tests Status and Result. Status carries a kind, the system error number and the path it
 * concerns; Result holds either a value or a failing Status. FromErrno sorts errno values into the
 * few kinds that user messages tell apart, and any value not listed falls to kOther.
 */
#include "core/base/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace wareloom {
namespace {

// Each errno, including those mapped to the same kind, goes through FromErrno with one context.
TEST(StatusTest, ErrnoValuesBecomeTheKindsTheMessagesNeed) {
  struct Case {
    const char* name;
    int error;
    StatusCode expected;
  };
  const Case cases[] = {
      {"success", 0, StatusCode::kOk},
      {"missing file", ENOENT, StatusCode::kNotFound},
      {"missing directory on the way", ENOTDIR, StatusCode::kNotFound},
      {"name taken", EEXIST, StatusCode::kExists},
      {"permission", EACCES, StatusCode::kNoAccess},
      {"not permitted", EPERM, StatusCode::kNoAccess},
      {"read-only file system", EROFS, StatusCode::kReadOnly},
      {"full disk", ENOSPC, StatusCode::kDiskFull},
      {"quota", EDQUOT, StatusCode::kDiskFull},
      {"locked", EWOULDBLOCK, StatusCode::kBusy},
      {"device failure", EIO, StatusCode::kIoError},
      {"refused connection", ECONNREFUSED, StatusCode::kCannotConnect},
      {"time-out", ETIMEDOUT, StatusCode::kTimedOut},
      {"anything else", ENOMEM, StatusCode::kOther},
  };
  for (const Case& c : cases) {
    const Status status = Status::FromErrno(c.error, "/shop/store.qwl");
    EXPECT_EQ(status.code(), c.expected) << c.name;
    // Only errno 0 gives success; the number and the context are kept whatever the kind.
    EXPECT_EQ(status.ok(), c.error == 0) << c.name;
    EXPECT_EQ(status.system_code(), c.error) << c.name;
    EXPECT_EQ(status.context(), "/shop/store.qwl") << c.name;
  }
}

TEST(StatusTest, SuccessIsTheDefaultAndReadsAsTrue) {
  const Status ok;
  EXPECT_TRUE(ok.ok());
  EXPECT_TRUE(static_cast<bool>(ok));
  EXPECT_EQ(ok.system_code(), 0);
  EXPECT_EQ(ok.ToString(), "OK");

  // The ENOSPC value differs between systems, so the expected text is built with std::to_string.
  const Status full(StatusCode::kDiskFull, ENOSPC, "/shop/pages/index.html");
  EXPECT_FALSE(static_cast<bool>(full));
  // The string is the context, a colon, the kind in words and the errno in brackets.
  EXPECT_EQ(full.ToString(), "/shop/pages/index.html: disk full (" + std::to_string(ENOSPC) + ")");
}

// A Result made from a string is ok and gives its value through *, -> and an rvalue value().
TEST(ResultTest, HoldsAValueOrTheFailureUnchanged) {
  Result<std::string> read = std::string("content");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, "content");
  EXPECT_EQ(read->size(), 7u);
  EXPECT_TRUE(read.status().ok());
  EXPECT_EQ(std::move(read).value(), "content");

  const Status denied(StatusCode::kNoAccess, EACCES, "/shop/secret.txt");
  // Made from a failing Status, the Result has no value, keeps a Status equal to the one given,
  // and value_or returns the fallback.
  const Result<std::vector<std::string>> listing = denied;
  EXPECT_FALSE(listing.ok());
  EXPECT_FALSE(listing.has_value());
  EXPECT_EQ(listing.status(), denied);
  EXPECT_EQ(listing.value_or(std::vector<std::string>{"fallback"}), std::vector<std::string>{"fallback"});
}

}  // namespace
}  // namespace wareloom
