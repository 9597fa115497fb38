/*
 * Checks the FTP listing parser on Unix and DOS style lines, its date reader, and the table of
 * client error texts. ParseListing takes the raw lines a server sent. It splits them into files
 * (name, date text, size text) and directories, or sets error to a line it cannot read, with that
 * line's ending removed. ParseListingDate turns the date text into numbers, using a current year
 * the caller passes in. ClientErrorText and IsTransferFailure map client codes to words for the
 * log and to whether a failure only affects a transfer.
 */
#include "core/publisher/listing.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "core/publisher/client_errors.h"

namespace wareloom {
namespace {

TEST(ListingTest, UnixListing) {
  // The lines mix CRLF, LF-only and CR-only endings. The total line, the . and .. entries, the
  // symbolic link and the name ending in a dot are all absent from the expected files below.
  const RemoteListing listing = ParseListing({
      "total 12\r\n",
      "drwxr-xr-x   2 shop  shop      4096 Jul  1 13:31 .\r\n",
      "drwxr-xr-x   9 shop  shop      4096 Jul  1 13:31 ..\r\n",
      "drwxr-xr-x   2 shop  shop      4096 Jul  1 13:31 images\r\n",
      "-rw-r--r--   1 shop  shop     10240 Jul  1 13:31 index.htm\r\n",
      "-rw-r--r--   1 shop  shop       512 Dec 24  1999 my file.htm\n",
      "lrwxrwxrwx   1 shop  shop        11 Jul  1 13:31 link.htm -> index.htm\r\n",
      "-rw-r--r--   1 shop  shop         0 Feb  9 09:05 total.htm\r",
      "-rw-r--r--   1 shop  shop       100 Jul  1 13:31 name.ending.in.dot.\r\n",
  });
  ASSERT_FALSE(listing.error);
  // Names keep their inner spaces (my file.htm), and each date keeps its column spacing, so "Dec
  // 24  1999" is stored exactly as listed; sizes stay text.
  EXPECT_EQ(listing.files, (std::vector<RemoteFile>{{"index.htm", "Jul  1 13:31", "10240"},
                                                    {"my file.htm", "Dec 24  1999", "512"},
                                                    {"total.htm", "Feb  9 09:05", "0"}}));
  // Only images counts as a directory; . and .. are not reported.
  ASSERT_EQ(listing.directories.size(), 1u);
  EXPECT_EQ(listing.directories[0].name, "images");
}

TEST(ListingTest, DosListing) {
  // In DOS lines, <DIR> in the size column marks a directory; otherwise the number is the size,
  // and the first two columns together form the date text.
  const RemoteListing listing = ParseListing({
      "07-01-99  01:31PM       <DIR>          images\r\n",
      "07-01-99  01:31PM                10240 index.htm\r\n",
      "12-24-03  09:05AM                  512 my file.htm\r\n",
  });
  ASSERT_FALSE(listing.error);
  EXPECT_EQ(listing.files, (std::vector<RemoteFile>{{"index.htm", "07-01-99  01:31PM", "10240"},
                                                    {"my file.htm", "12-24-03  09:05AM", "512"}}));
  EXPECT_EQ(listing.directories.size(), 1u);
}

TEST(ListingTest, EmptyListingsAndLinesWithoutADate) {
  // Neither an empty input nor a lone total line yields any file.
  EXPECT_TRUE(ParseListing({}).files.empty());
  EXPECT_TRUE(ParseListing({"total 0\r\n"}).files.empty());
  // The date column here is a word, so the line is not read as an entry; the error carries the
  // whole line without its CRLF.
  const RemoteListing broken = ParseListing({"-rw-r--r-- 1 shop shop 10 yesterday index.htm\r\n"});
  ASSERT_TRUE(broken.error);
  EXPECT_EQ(*broken.error, "-rw-r--r-- 1 shop shop 10 yesterday index.htm");
}

TEST(ListingTest, Dates) {
  // Each case gives the text and the expected (year, month, day, hour, minute), or nullopt when it
  // must be refused. With 2026 passed as the current year, a Unix date without a year takes 2026,
  // and one with a year has hour and minute 0. A two-digit DOS year 99 gives 1999 and 03 gives
  // 2003; 12:05AM is hour 0 and 12:05PM hour 12. An unknown month name or month 13 is refused.
  const struct {
    const char* text;
    std::optional<std::tuple<int, int, int, int, int>> expected;
  } cases[] = {
      {"Jul  1 13:31", std::tuple{2026, 7, 1, 13, 31}},
      {"Dec 24  1999", std::tuple{1999, 12, 24, 0, 0}},
      {"07-01-99  01:31PM", std::tuple{1999, 7, 1, 13, 31}},
      {"12-24-03  12:05AM", std::tuple{2003, 12, 24, 0, 5}},
      {"12-24-03  12:05PM", std::tuple{2003, 12, 24, 12, 5}},
      {"Foo  1 13:31", std::nullopt},
      {"13-01-99  01:31PM", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto date = ParseListingDate(c.text, 2026);
    // Acceptance is compared first, so a wrong accept or reject stops the case before expected is
    // dereferenced.
    ASSERT_EQ(date.has_value(), c.expected.has_value()) << c.text;
    if (date) {
      EXPECT_EQ(std::tuple(date->year, date->month, date->day, date->hour, date->minute), *c.expected) << c.text;
    }
  }
}

// Every code the FTP client can report reaches the publish log with words of
// its own; anything outside the range says nothing. Codes the client reports
// (a refused login, an unwritable remote file) name their cause.
TEST(ClientErrorTextTest, EveryClientCodeHasATextOfItsOwn) {
  // Each text goes into a set; a false second member from insert means an earlier code already had
  // that text.
  std::set<std::string_view> texts;
  for (int code = ftp::kFirstErrorCode; code <= ftp::kLastErrorCode; ++code) {
    EXPECT_NE(ClientErrorText(code), "") << code;
    EXPECT_TRUE(texts.insert(ClientErrorText(code)).second) << code << " says what another code says";
  }
  // kNoError and the codes just past both ends of the range must all map to the empty text.
  for (const int outside : {ftp::kNoError, ftp::kFirstErrorCode - 1, ftp::kLastErrorCode + 1}) {
    EXPECT_EQ(ClientErrorText(outside), "") << outside;
  }
  EXPECT_NE(ClientErrorText(ftp::kLoginRefused).find("login"), std::string_view::npos);
  EXPECT_NE(ClientErrorText(ftp::kCannotAccessRemote).find("server"), std::string_view::npos);
  // The last codes are no transfer failures: they end the run instead.
  EXPECT_TRUE(IsTransferFailure(ftp::kUnexpectedServerError));
  EXPECT_FALSE(IsTransferFailure(ftp::kCannotRestartTransfer));
}

}  // namespace
}  // namespace wareloom
