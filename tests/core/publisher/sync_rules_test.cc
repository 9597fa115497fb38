#include "core/publisher/sync_rules.h"

#include <gtest/gtest.h>

namespace wareloom {
namespace {

TEST(MatchesMaskTest, Wildcards) {
  const struct {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"index.htm", "*.*", true},
      {"readme", "*.*", false},
      {"wareloom.old", "wareloom.*", true},
      {"Wareloom.old", "wareloom.*", false},
      {"cat12.htm", "cat##.htm", true},
      {"catab.htm", "cat##.htm", false},
      {"a.gif", "?.gif", true},
      {"ab.gif", "?.gif", false},
      {"x1", "[xyz]#", true},
      {"a1", "[!xyz]#", true},
      {"x1", "[!xyz]#", false},
      {"m", "[a-z]", true},
      {"", "*", true},
      {"abc", "a*c", true},
      {"abc", "a*b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

LocalFile File(const char* path, std::uintmax_t length, int hour, int minute) {
  return LocalFile{path, length, LocalDateTime{2026, 7, 1, hour, minute, 42, 0}};
}

TEST(DecideUploadTest, SizeDateToleranceAndTimeZone) {
  const struct {
    const char* name;
    LocalFile local;
    std::vector<RemoteFile> remote;
    SyncOptions options;
    bool send;
    std::vector<std::string> lines;
  } cases[] = {
      {"3 minutes older, tolerance 5",
       File("/site/index.htm", 100, 13, 34),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       false,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates within tolerance for index.htm - local: 01-Jul-26 : 13:34 - remote: 01-Jul-26 : 13:31"}},
      {"6 minutes older, tolerance 5",
       File("/site/index.htm", 100, 13, 37),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       true,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates not within tolerance for index.htm - local: 01-Jul-26 : 13:37 - remote: 01-Jul-26 : 13:31"}},
      {"server two hours behind, 118 minutes",
       File("/site/index.htm", 100, 15, 29),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, -2, 5, 2026},
       false,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates within tolerance for index.htm - local: 01-Jul-26 : 15:29 - remote: 01-Jul-26 : 13:31"}},
      {"server two hours behind, 126 minutes",
       File("/site/index.htm", 100, 15, 37),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, -2, 5, 2026},
       true,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates not within tolerance for index.htm - local: 01-Jul-26 : 15:37 - remote: 01-Jul-26 : 13:31"}},
      {"sizes differ",
       File("/site/index.htm", 101, 13, 31),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       true,
       {"Local and remote file sizes do not match for index.htm size: 101"}},
      {"remote copy newer",
       File("/site/Index.HTM", 100, 9, 0),
       {{"INDEX.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 0, 2026},
       false,
       {"Local and remote file sizes match for index.htm size: 100",
        "File dates within tolerance for index.htm - local: 01-Jul-26 : 09:00 - remote: 01-Jul-26 : 13:31"}},
      {"missing remotely",
       File("/site/new.htm", 100, 9, 0),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, true, 0, 5, 2026},
       true,
       {"new.htm does not exist on remote server - sending file"}},
      {"update changed off",
       File("/site/index.htm", 100, 13, 31),
       {{"index.htm", "Jul  1 13:31", "100"}},
       {{}, false, 0, 5, 2026},
       true,
       {}},
      {"masked", File("/site/index.htm", 100, 13, 31), {}, {{"*.*"}, true, 0, 5, 2026}, false, {}},
      {"empty remote directory", File("/site/index.htm", 100, 13, 31), {}, {{}, true, 0, 5, 2026}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UploadDecision decision = DecideUpload(c.local, c.remote, c.options);
    EXPECT_EQ(decision.send, c.send);
    EXPECT_EQ(decision.log_lines, c.lines);
  }
  const UploadDecision masked = DecideUpload(File("/site/Index.HTM", 1, 0, 0), {}, {{"", "*.HTM"}, true, 0, 5, 2026});
  EXPECT_EQ(masked.remote_name, "index.htm");
  EXPECT_EQ(masked.reason, "Reason: file masked");
  EXPECT_EQ(DecideUpload(File("/a/b.htm", 1, 0, 0), {{"b.htm", "Jul  1 13:31", "1"}}, {{}, true, 0, 5, 2026}).reason,
            "File date and times within tolerance");
}

}  // namespace
}  // namespace wareloom
