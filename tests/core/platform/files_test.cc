/*
 * Checks the file system contract that the rest of the program relies on. Each contract case runs
 * twice: once against PosixFileSystem in a temporary directory, and once against MemoryFileSystem
 * rooted at /shop/. The fixture picks the backend from the test parameter, and its helpers for
 * links, permission bits and sorted listings branch the same way, so each case body is written
 * once against FileSystem. The cases cover atomic writes and copies, the code, errno and path
 * carried by each failure, links, renames, swaps, modification times and CopyMissingFiles. The
 * PathExists tests run only on the real disk.
 */
#include "core/platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "tests/support/disk.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

using testing::TempDir;

// The same cases over the real file system and the in-memory one the tests
// use in its place, so the stand-in behaves as the real thing does.
class FileSystemContractTest : public ::testing::TestWithParam<std::string> {
 protected:
  // at() appends names directly, so root_ has to end with a separator, as /shop/ does; the memory
  // root is created here before any case touches it.
  FileSystemContractTest() : root_(GetParam() == "posix" ? dir_.path() : "/shop/") {
    if (GetParam() == "memory") memory_.MakeDirectories(root_);
  }

  // Both backends are members of every instance and the parameter chooses which one a case talks
  // to; the cast gives the conditional operator one common type.
  FileSystem& files() { return GetParam() == "posix" ? static_cast<FileSystem&>(posix_) : memory_; }
  std::string at(const std::string& name) const { return root_ + name; }

  void MakeLink(const std::string& target, const std::string& path) {
    if (GetParam() == "posix") {
      std::filesystem::create_symlink(target, path);
    } else {
      ASSERT_TRUE(memory_.MakeSymbolicLink(target, path).ok());
    }
  }

  // Keeps only the permission bits (07777), so the file type bits of st_mode do not spoil a
  // comparison with 0600; a failed stat gives 0, which no expected mode equals.
  unsigned Mode(const std::string& path) {
    if (GetParam() == "memory") return memory_.Mode(path);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  std::vector<DirectoryEntry> Entries(const std::string& directory) {
    // A failed listing becomes an empty vector, so a comparison shows the difference instead of
    // crashing; sorting by name removes any dependence on directory order.
    std::vector<DirectoryEntry> entries = files().ListDirectory(directory).value_or({});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
  }

  TempDir dir_;
  PosixFileSystem posix_;
  testing::MemoryFileSystem memory_;
  std::string root_;
};

INSTANTIATE_TEST_SUITE_P(Both, FileSystemContractTest, ::testing::Values("posix", "memory"),
                         [](const auto& info) { return info.param; });

TEST_P(FileSystemContractTest, AtomicWriteReplacesWholeAndKeepsMode) {
  const std::string path = at("page.htm");
  ASSERT_TRUE(files().WriteFileAtomically(path, "old content that is longer", Flush::kNo));
  // The mode changes only after the first write, so the second atomic write is checked to carry
  // 0600 over to the replacement file.
  ASSERT_TRUE(files().MakePrivateFile(path));
  EXPECT_EQ(Mode(path), 0600u);
  // The 26-byte old text is longer than "new", so a length of 3 proves the file was replaced whole
  // and not overwritten at its start.
  ASSERT_TRUE(files().WriteFileAtomically(path, "new", Flush::kToDisk));
  EXPECT_EQ(files().ReadFile(path), "new");
  EXPECT_EQ(files().FileLength(path), std::uintmax_t{3});
  EXPECT_EQ(Mode(path), 0600u);
  // No temporary file is left behind.
  EXPECT_EQ(Entries(root_), (std::vector<DirectoryEntry>{{"page.htm", EntryKind::kFile}}));
  // A copy brings the source's bits.
  ASSERT_TRUE(files().CopyFileAtomically(path, at("copy.htm")));
  EXPECT_EQ(files().ReadFile(at("copy.htm")), "new");
  EXPECT_EQ(Mode(at("copy.htm")), 0600u);
}

TEST_P(FileSystemContractTest, FailuresCarryTheSystemsCauseAndThePath) {
  const std::string page = at("missing/page.htm");
  const std::string log = at("missing/log.log");
  // blocker is a plain file standing where a directory or a link is expected, and full/sub makes
  // full non-empty for the removal case.
  ASSERT_TRUE(files().WriteFileAtomically(at("blocker"), "x", Flush::kNo));
  ASSERT_TRUE(files().MakeDirectories(at("full/sub")));
  struct Case {
    const char* name;
    Status status;
    std::string path;
    StatusCode code;
    int error;
  };
  // Every call runs while the table is built, before any check. The rows also pin the mapping from
  // errno to code: ENOTDIR gives kNotFound, EISDIR and EINVAL give kInvalid, EEXIST and ENOTEMPTY
  // give kExists.
  const Case cases[] = {
      {"write into a missing directory", files().WriteFileAtomically(page, "x", Flush::kNo), page,
       StatusCode::kNotFound, ENOENT},
      {"append into a missing directory", files().AppendToFile(log, "x"), log, StatusCode::kNotFound, ENOENT},
      {"read a missing file", files().ReadFile(page).status(), page, StatusCode::kNotFound, ENOENT},
      {"read a directory", files().ReadFile(root_).status(), root_, StatusCode::kInvalid, EISDIR},
      {"list a missing directory", files().ListFiles(at("missing")).status(), at("missing"), StatusCode::kNotFound,
       ENOENT},
      {"list the entries of a missing directory", files().ListDirectory(at("missing")).status(), at("missing"),
       StatusCode::kNotFound, ENOENT},
      {"list the entries of a file", files().ListDirectory(at("blocker")).status(), at("blocker"),
       StatusCode::kNotFound, ENOTDIR},
      {"length of a missing file", files().FileLength(page).status(), page, StatusCode::kNotFound, ENOENT},
      {"time of a missing file", files().ModifiedNanoseconds(page).status(), page, StatusCode::kNotFound, ENOENT},
      {"link that is a file", files().ReadSymbolicLink(at("blocker")).status(), at("blocker"), StatusCode::kInvalid,
       EINVAL},
      {"link that is missing", files().ReadSymbolicLink(page).status(), page, StatusCode::kNotFound, ENOENT},
      {"directory over a file", files().MakeDirectory(at("blocker")), at("blocker"), StatusCode::kExists, EEXIST},
      {"directory without its parent", files().MakeDirectory(at("missing/sub")), at("missing/sub"),
       StatusCode::kNotFound, ENOENT},
      {"remove a full directory", files().RemoveFile(at("full")), at("full"), StatusCode::kExists, ENOTEMPTY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ToString is printed on a mismatch so the whole status shows when the errno is wrong.
    EXPECT_EQ(c.status.system_code(), c.error) << c.status.ToString();
    EXPECT_EQ(c.status.code(), c.code);
    EXPECT_EQ(c.status.context(), c.path);
  }
  // A failed write leaves nothing behind.
  EXPECT_FALSE(files().IsDirectory(at("missing")));
  EXPECT_TRUE(files().RemoveFile(at("missing/page.htm")).ok());  // nothing to remove is no failure
}

TEST_P(FileSystemContractTest, EntriesTellTheirKindAndLinksTheirTarget) {
  ASSERT_TRUE(files().MakeDirectories(at("templates/_default")));
  ASSERT_TRUE(files().WriteFileAtomically(at("notes.txt"), "x", Flush::kNo));
  // theme is a relative link resolved from the directory holding it, so it reaches
  // templates/_default; dangling points to a path that does not exist.
  MakeLink("templates/_default", at("theme"));
  MakeLink("/nowhere/at/all", at("dangling"));
  // Listing does not follow links: both links come back as kLink, even the one whose target is a
  // directory.
  EXPECT_EQ(Entries(root_), (std::vector<DirectoryEntry>{{"dangling", EntryKind::kLink},
                                                         {"notes.txt", EntryKind::kFile},
                                                         {"templates", EntryKind::kDirectory},
                                                         {"theme", EntryKind::kLink}}));
  EXPECT_EQ(files().ReadSymbolicLink(at("theme")), std::string("templates/_default"));
  EXPECT_EQ(files().ReadSymbolicLink(at("dangling")), std::string("/nowhere/at/all"));
  // Everything else follows the link.
  EXPECT_TRUE(files().IsDirectory(at("theme")));
  EXPECT_FALSE(files().IsDirectory(at("dangling")));
  ASSERT_TRUE(files().WriteFileAtomically(at("theme/index.dat"), "page", Flush::kNo));
  EXPECT_EQ(files().ReadFile(at("templates/_default/index.dat")), "page");
  // ListFiles returns regular files only, leaving out directories and both links.
  EXPECT_EQ(files().ListFiles(root_), std::vector<std::string>{"notes.txt"});
  // Removing a link leaves what it points to.
  ASSERT_TRUE(files().RemoveFile(at("theme")));
  EXPECT_TRUE(files().IsRegularFile(at("templates/_default/index.dat")));
}

TEST_P(FileSystemContractTest, RenamesSwapsAndTimes) {
  ASSERT_TRUE(files().WriteFileAtomically(at("a.qwl"), "first", Flush::kNo));
  ASSERT_TRUE(files().WriteFileAtomically(at("b.qwl"), "second", Flush::kNo));
  // SwapFiles exchanges the two contents by way of the third path, which must be gone afterwards.
  ASSERT_TRUE(files().SwapFiles(at("a.qwl"), at("b.qwl"), at("spare.qwl")));
  EXPECT_EQ(files().ReadFile(at("a.qwl")), "second");
  EXPECT_EQ(files().ReadFile(at("b.qwl")), "first");
  EXPECT_FALSE(files().IsRegularFile(at("spare.qwl")));
  // Renaming onto an existing file replaces it.
  ASSERT_TRUE(files().RenameFile(at("a.qwl"), at("b.qwl")));
  EXPECT_EQ(files().ReadFile(at("b.qwl")), "second");
  EXPECT_FALSE(files().IsRegularFile(at("a.qwl")));
  EXPECT_EQ(files().RenameFile(at("a.qwl"), at("c.qwl")).system_code(), ENOENT);

  ASSERT_TRUE(files().MakeDirectories(at("site/images")));
  ASSERT_TRUE(files().RenameFile(at("b.qwl"), at("site/images/b.qwl")));
  // Renaming a directory carries everything inside it along.
  ASSERT_TRUE(files().RenameFile(at("site"), at("moved")));
  EXPECT_EQ(files().ReadFile(at("moved/images/b.qwl")), "second");
  EXPECT_FALSE(files().IsDirectory(at("site")));

  // An append is a change: the time moves on.
  ASSERT_TRUE(files().AppendToFile(at("log.log"), "one\r\n"));
  if (GetParam() == "posix") {  // so that the disk's clock need not be finer than the test is fast
    std::filesystem::last_write_time(at("log.log"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  const std::int64_t before = files().ModifiedNanoseconds(at("log.log")).value_or(0);
  ASSERT_TRUE(files().AppendToFile(at("log.log"), "two\r\n"));
  EXPECT_GT(files().ModifiedNanoseconds(at("log.log")).value_or(0), before);
  EXPECT_EQ(files().ReadFile(at("log.log")), "one\r\ntwo\r\n");
}

TEST_P(FileSystemContractTest, CopyMissingFilesNeverReplaces) {
  const std::string from = at("from/");
  const std::string to = at("to/");
  for (const char* directory : {"from/templates/_default", "from/cgi", "to/templates/_default"}) {
    ASSERT_TRUE(files().MakeDirectories(at(directory)));
  }
  for (const char* file : {"templates/_default/index.dat", "templates/_default/template.ini", "cgi/wareloom.cgi"}) {
    ASSERT_TRUE(files().WriteFileAtomically(from + file, "shipped", Flush::kNo));
  }
  ASSERT_TRUE(files().WriteFileAtomically(to + "templates/_default/template.ini", "changed by the user", Flush::kNo));
  // Only files absent under to are copied, and the missing cgi directory is made on the way; the
  // user's template.ini keeps its text.
  ASSERT_TRUE(files().CopyMissingFiles(from, to));
  EXPECT_EQ(files().ReadFile(to + "templates/_default/index.dat"), "shipped");
  EXPECT_EQ(files().ReadFile(to + "templates/_default/template.ini"), "changed by the user");
  EXPECT_EQ(files().ReadFile(to + "cgi/wareloom.cgi"), "shipped");
  // A missing source directory makes the whole call fail.
  EXPECT_FALSE(files().CopyMissingFiles(at("nothing-here"), to));
}

TEST(PathExistsTest, WithoutCreating) {
  const TempDir dir;
  dir.Write("shop/store.qwl", "x");
  // The cases expect surrounding spaces to be trimmed, a trailing / to ask for a directory and any
  // other path to ask for a regular file; an empty or blank path gives false.
  const struct {
    std::string path;
    bool expected;
  } cases[] = {
      {dir / "shop/store.qwl", true},
      {"  " + (dir / "shop/store.qwl") + " ", true},
      {dir / "shop", false},  // a directory counts only with its final "/"
      {dir / "shop/", true},
      {dir / "shop/missing.qwl", false},
      {dir / "missing/", false},
      {dir / "shop/store.qwl/", false},  // a file is no directory
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathExists(Disk(), false, c.path), c.expected) << "\"" << c.path << "\"";
  }
  // Without creation, checking a missing directory makes nothing.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(PathExistsTest, CreatingMakesEveryMissingDirectory) {
  const TempDir dir;
  // With creation on, every missing directory on the way is made, but the file itself is not, so
  // the answer stays false.
  EXPECT_FALSE(PathExists(Disk(), true, dir / "one/two/page.htm"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "one/two"));
  EXPECT_FALSE(std::filesystem::exists(dir / "one/two/page.htm"));

  // A path ending in / names a directory, so once it is made it exists and the answer is true.
  EXPECT_TRUE(PathExists(Disk(), true, dir / "catlogs/"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "catlogs"));

  // A directory that cannot be made (a file stands in its way) gives false.
  dir.Write("blocker", "x");
  EXPECT_FALSE(PathExists(Disk(), true, dir / "blocker/sub/file.txt"));
}

}  // namespace
}  // namespace wareloom
