// The web server the end-to-end tests run the store in: static pages, order
// scripts run by Perl (in taint mode when their first line asks), the private
// directories and files refused, and the mail the scripts send kept.
#include "tests/support/web_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace wareloom::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A script that tells how it was run and what it was sent.
constexpr const char* kEchoScript =
    "#!/usr/bin/perl -T\n"
    "use strict;\n"
    "my $body = '';\n"
    "read(STDIN, $body, $ENV{CONTENT_LENGTH} || 0);\n"
    "print \"Content-Type: text/plain\\r\\n\\r\\n\";\n"
    "print \"taint=${^TAINT} method=$ENV{REQUEST_METHOD} query=$ENV{QUERY_STRING} body=$body\";\n";

// Lays out a store tree: a front page and an image, the same echo script as .cgi and .pl, and the
// private files (the setup file, carts at the root and under cgi-bin, admin) that must be refused.
class WebServerTest : public ::testing::Test {
 protected:
  WebServerTest() {
    dir_.Write("site/index.htm", "<html><title>front</title></html>");
    dir_.Write("site/images/logo.gif", "GIF89a");
    dir_.Write("site/carts/0123456789abcdef0123456789abcdef", "cart");
    dir_.Write("site/admin/orders.txt", "orders");
    dir_.Write("site/cgi-bin/echo.cgi", kEchoScript);
    dir_.Write("site/cgi-bin/echo.pl", kEchoScript);
    dir_.Write("site/cgi-bin/wareloom.setup", "our %setup = ();");
    dir_.Write("site/cgi-bin/carts/0123456789abcdef0123456789abcdef", "cart");
  }

  TempDir dir_;
};

TEST_F(WebServerTest, ServesTheStoreRunsItsScriptsAndRefusesWhatIsPrivate) {
  // The site root and a separate directory for the server's own files.
  const WebServer server(dir_ / "site", dir_ / "server");
  // Each case: a path, the status expected, and a substring the body must contain.
  const struct {
    const char* path;
    int status;
    const char* body;  // nullptr: not looked at
  } kCases[] = {
      {"/", 200, "<title>front</title>"},
      {"/index.htm", 200, "<title>front</title>"},
      {"/images/logo.gif", 200, "GIF89a"},
      {"/missing.htm", 404, nullptr},
      {"/cgi-bin/echo.cgi?cart_id=&page=index.htm", 200, "method=GET query=cart_id=&page=index.htm"},
      {"/cgi-bin/echo.pl?x=1", 200, "query=x=1"},
      {"/cgi-bin/wareloom.setup", 403, nullptr},
      {"/carts/0123456789abcdef0123456789abcdef", 403, nullptr},
      {"/cgi-bin/carts/0123456789abcdef0123456789abcdef", 403, nullptr},
      {"/admin/orders.txt", 403, nullptr},
      {"/admin/", 403, nullptr},
  };
  for (const auto& c : kCases) {
    const HttpResponse response = server.Get(c.path);
    // The error log is printed with a wrong status so the server's own complaint shows.
    EXPECT_EQ(response.status, c.status) << c.path << "\n" << response.body << server.ErrorLog();
    // Only a substring is checked, so surrounding markup and whitespace do not matter.
    if (c.body) {
      EXPECT_THAT(response.body, HasSubstr(c.body)) << c.path;
    }
  }
}

TEST_F(WebServerTest, RunsTheScriptsWithPerlInTheModeTheirFirstLineAsks) {
  dir_.Write("site/cgi-bin/plain.cgi",
             "#!/usr/bin/perl\nprint \"Content-Type: text/plain\\r\\n\\r\\ntaint=${^TAINT}\";\n");
  const WebServer server(dir_ / "site", dir_ / "server");
  // A POST with no query string: query= comes back empty, the fields arrive as the body, and
  // taint=1 because echo.cgi's first line is perl -T.
  const HttpResponse posted = server.Post("/cgi-bin/echo.cgi", "cart_id=abc&keywords=red+kite");
  EXPECT_EQ(posted.status, 200) << server.ErrorLog();
  EXPECT_EQ(posted.headers.at("content-type"), "text/plain");
  EXPECT_EQ(posted.body, "taint=1 method=POST query= body=cart_id=abc&keywords=red+kite");
  // plain.cgi's first line has no -T, so ${^TAINT} prints 0.
  EXPECT_EQ(server.Get("/cgi-bin/plain.cgi").body, "taint=0");
}

TEST_F(WebServerTest, TwoServersRunSideBySideOnTheirOwnPorts) {
  const WebServer first(dir_ / "site", dir_ / "server1");
  const WebServer second(dir_ / "site", dir_ / "server2");
  // Each server gets its own port, and both answer the same page while running together.
  EXPECT_NE(first.port(), second.port());
  EXPECT_EQ(first.Get("/index.htm").status, 200);
  EXPECT_EQ(second.Get("/index.htm").status, 200);
}

TEST(MailCaptureTest, KeepsEachMailWithTheArgumentsItWasSentWith) {
  TempDir dir;
  // Gives a sendmail program path; each run of it is kept with its arguments and the exact text
  // piped to it.
  const MailCapture capture(dir / "mail");
  EXPECT_TRUE(capture.Mails().empty());
  // A line with "mail 99", a line starting with a space, and UTF-8 bytes in the second mail check
  // that the text is kept byte for byte.
  const std::string first = "To: orders@kite.example\nSubject: Order 1\n\nmail\n with a line \"mail 99\"\n";
  const std::string second = "To: ada@example.org\nSubject: Your order\n\n\xc3\xa9t\xc3\xa9\n";
  for (const std::string& mail : {first, second}) {
    FILE* pipe = popen((capture.sendmail_path() + " -t -oi").c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    fwrite(mail.data(), 1, mail.size(), pipe);
    // pclose returns the program's exit status, so 0 means the mail was accepted.
    ASSERT_EQ(pclose(pipe), 0);
  }
  const auto mails = capture.Mails();
  // Mails come back in the order they were sent.
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_THAT(mails[0].arguments, ElementsAre("-t", "-oi"));
  EXPECT_EQ(mails[0].text, first);
  EXPECT_EQ(mails[1].text, second);
}

}  // namespace
}  // namespace wareloom::testing
