/*
 * Tests the image side of catalog generation. One pure test checks the size rule. Fixture tests
 * build a catalog with item image and thumbnail limits, run a full generation, then inspect the
 * files under the site folder, the log and the scripted UI. They cover resampled item images and
 * thumbnails, identical output from every picture worker, damaged photos, copying of theme
 * graphics and the branding icon, missing graphic messages and the removal of stale pages and
 * images. Standalone tests cover byte comparison of files and helper processes ending with the
 * program that started them.
 */
#include "core/generator/image_work.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/generator/generation.h"
#include "core/generator/picture_helpers.h"
#include "core/platform/files.h"
#include "core/platform/process.h"
#include "core/platform/vips.h"
#include "core/preferences/settings.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/pictures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using imaging::Size;
using sql::Value;
using testing::MockClock;
using testing::ProgramFixture;
using testing::ScriptedUi;
namespace fs = std::filesystem;

// The expected sizes show the smaller of the two scale ratios is used. For 2800x1850 into 400x300,
// the width ratio 400/2800 is below 300/1850, so the height becomes 1850*400/2800 = 264.28, stored
// as 264. A picture already inside both limits keeps its size.
TEST(ScaledToLimitTest, SizeRules) {
  const struct {
    Size original;
    Size expected;
  } cases[] = {
      {{2800, 1850}, {400, 264}},  // landscape: by the width
      {{1850, 2800}, {198, 300}},  // portrait: by the height
      {{900, 900}, {300, 300}},    // square: by the height
      {{300, 200}, {300, 200}},    // smaller than the limits
      {{400, 1000}, {120, 300}},  {{1000, 10}, {400, 4}},
  };
  for (const auto& c : cases) {
    // The streamed original size names the failing case, since the loop otherwise reports only a
    // line of the loop.
    EXPECT_EQ(ScaledToLimit(c.original, 400, 300), c.expected) << c.original.width << "x" << c.original.height;
  }
}

// Every test starts with a fresh program folder and catalog. Each Run() builds a new generation
// over that same catalog, so later runs in one test see the files, log lines and row flags left by
// earlier runs.
class ImageWorkTest : public ::testing::Test {
 protected:
  // The limits set here are 400x300 for item images and 100x80 for thumbnails. The tests' expected
  // sizes are worked out from these values, so changing them means recomputing every expected
  // Size.
  void SetUp() override {
    settings_.logging_level = "Verbose";
    theme_ = program_.program_directory() + "templates/_default/";
    catalog_ = Catalog::Open(program_.MakeCatalog("shop.qwl"));
    site_ = program_.work("site/");
    catalog_->preferences().Set({{"Preferences Set", Value(true)},
                                 {"HTML File", Value(site_ + "index.htm")},
                                 {"Preferences resample item images", Value(true)},
                                 {"Preferences item image  max width", Value(400)},
                                 {"Preferences item image  max height", Value(300)},
                                 {"Preferences item thumbnail max width", Value(100)},
                                 {"Preferences item thumbnail max height", Value(80)},
                                 {"Preferences display thumbnail", Value(true)}});
    // Branding source in the program folder. The tests expect its exact bytes at
    // images/wareloom.gif, and removing it produces the "critical file" message.
    Disk().WriteFileAtomically(program_.program_directory() + "loomlogo.dat", "GIF89a logo");
  }

  // With no launcher the platform's own is used. With no helper path, the path found by
  // PictureHelperPath is used. Passing an empty helper string makes the pictures in this process,
  // as the worker test relies on.
  GenerationResult Run(bool autorun = false, std::optional<std::string> helper = std::nullopt,
                       ProcessLauncher* launcher = nullptr) {
    const Platform& platform = platform_.platform();
    ImageWork images(launcher != nullptr ? *launcher : *platform.launcher, program_.program_directory(),
                     helper.value_or(PictureHelperPath(*platform.files, *platform.launcher)));
    GenerationRun run(GenerationContext{*catalog_, GenerationOptionsOf(settings_), log_, ui_, images,
                                        platform_.platform(), GenerationMode::kGenerate, autorun, theme_});
    return run.Run();
  }

  // Every item goes into the "Kites" category. The returned counter is what the generated file
  // names are built from, such as item<counter>.jpg and sm-item<counter>.jpg.
  std::int64_t Item(const char* name, std::vector<FieldValue> more) {
    more.push_back({"Category", Value("Kites")});
    more.push_back({"Product Name", Value(name)});
    return catalog_->Insert("Products", more);
  }
  // Returns nullopt when the file was not written, so comparing it with a Size fails instead of
  // crashing.
  std::optional<Size> JpegSize(const std::string& name) {
    const auto bytes = Disk().ReadFile(site_ + "images/" + name);
    if (!bytes) return std::nullopt;
    return imaging::Photo(sql::Blob(bytes->begin(), bytes->end())).PixelSize();
  }
  std::string LogText() { return Disk().ReadFile(log_.today_file()).value_or(""); }
  // Requires the " - " before and the CRLF after, so only a whole log line matches, never the
  // start of a longer one.
  bool Logged(const std::string& line) { return LogText().find(" - " + line + "\r\n") != std::string::npos; }

  testing::TestPlatform platform_;
  ProgramFixture program_;
  std::string theme_;
  std::string site_;
  std::unique_ptr<Catalog> catalog_;
  Settings settings_;
  // A fixed clock keeps every run of a test writing to the same daily log file that LogText reads.
  MockClock clock_{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  ScriptedUi ui_;
  // Declared last because members are built in declaration order, and the log needs program_,
  // settings_, clock_ and ui_ to exist already.
  ActivityLog log_{Disk(), program_.program_directory() + "catlogs/", settings_.logging_level, clock_, ui_};
};

TEST_F(ImageWorkTest, ItemImagesAndThumbnailsFollowTheSizeRules) {
  catalog_->Insert("Categories", {{"Category", Value("Kites")}});
  const struct {
    const char* name;
    Size photo;
    Size item_image;
    Size thumbnail;
  } cases[] = {
      {"landscape", {2800, 1850}, {400, 264}, {100, 66}},
      {"portrait", {600, 900}, {200, 300}, {53, 80}},
      {"square", {500, 500}, {300, 300}, {80, 80}},
      {"small", {90, 60}, {90, 60}, {90, 60}},
  };
  // Images are made only for rows flagged "Image Changed", so every case sets the flag.
  std::vector<std::int64_t> counters;
  for (const auto& c : cases) {
    counters.push_back(Item(c.name, {{"Photo", Value(testing::JpegPhoto(c.photo.width, c.photo.height))},
                                     {"Image Changed", Value(true)},
                                     {"Image Quality", Value(40)}}));
  }
  // Thumbnails follow the 100x80 limits in the same way. Portrait 600x900 gives a width of
  // 600*80/900 = 53.33, written as 53.
  ASSERT_TRUE(Run().ok());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string counter = std::to_string(counters[i]);
    EXPECT_EQ(JpegSize("item" + counter + ".jpg"), cases[i].item_image);
    EXPECT_EQ(JpegSize("sm-item" + counter + ".jpg"), cases[i].thumbnail);
    // A successful run clears the flag, so an unchanged photo is not redone on the next run.
    EXPECT_FALSE(catalog_->Select("Products", {{"Counter", Value(counters[i])}}).front().Bool("Image Changed"));
  }
  // The stored photo is never replaced by the resampled picture.
  EXPECT_EQ(
      imaging::Photo(catalog_->Select("Products", {{"Counter", Value(counters[0])}}).front().Get("Photo").AsBlob())
          .PixelSize(),
      (Size{2800, 1850}));

  // Without resampling the item image keeps the photo's size; the thumbnail does not.
  catalog_->preferences().Set("Preferences resample item images", Value(false));
  // The flag must be set again, or the second run would leave the earlier 400x264 file in place.
  catalog_->Update("Products", counters[0], {{"Image Changed", Value(true)}});
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(JpegSize("item" + std::to_string(counters[0]) + ".jpg"), (Size{2800, 1850}));
  EXPECT_EQ(JpegSize("sm-item" + std::to_string(counters[0]) + ".jpg"), (Size{100, 66}));
}

// A launcher whose every start fails, as fork does when the process table is
// full.
class RefusingLauncher : public ProcessLauncher {
 public:
  // Claims the helper can start, so the generation does try to start it and meets the failure.
  bool CanStart(const std::string&) override { return true; }
  // EAGAIN is the error fork gives when it cannot make a process. The counter proves a start was
  // actually tried.
  Result<ChildProcess> StartWithSocket(const std::vector<std::string>& arguments, const EnvironmentChanges&) override {
    ++starts;
    return Status::FromErrno(EAGAIN, arguments.front());
  }
  // A start never succeeds, so any wait or kill means the code used a child it never had.
  Result<int> Wait(ChildProcess&) override {
    ADD_FAILURE() << "waited for a helper that never started";
    return 0;
  }
  Status Kill(const ChildProcess&) override {
    ADD_FAILURE() << "killed a helper that never started";
    return Status();
  }

  int starts = 0;
};

TEST_F(ImageWorkTest, PicturesAreTheSameWhicheverWorkerMakesThem) {
  catalog_->Insert("Categories", {{"Category", Value("Kites")}});
  std::vector<std::int64_t> counters;
  // Six photos, 640 to 690 wide and 480 high, so several pictures pass through whichever worker is
  // in use.
  for (int i = 0; i < 6; ++i) {
    counters.push_back(Item("Kite", {{"Photo", Value(testing::JpegPhoto(640 + 10 * i, 480))}}));
  }
  // Marks every row changed so each run remakes all twelve files. It returns their bytes in a
  // fixed order, item image then thumbnail per item, so two runs can be compared as whole lists.
  const auto make = [&](const std::string& helper, ProcessLauncher& launcher) {
    for (const std::int64_t counter : counters) catalog_->Update("Products", counter, {{"Image Changed", Value(true)}});
    const GenerationResult result = Run(false, helper, &launcher);
    EXPECT_TRUE(result.ok()) << helper;
    EXPECT_EQ(result.problems, 0) << helper;
    std::vector<std::string> files;
    for (const std::int64_t counter : counters) {
      files.push_back(Disk().ReadFile(site_ + "images/item" + std::to_string(counter) + ".jpg").value_or(""));
      files.push_back(Disk().ReadFile(site_ + "images/sm-item" + std::to_string(counter) + ".jpg").value_or(""));
    }
    return files;
  };
  PosixProcessLauncher posix;
  const std::vector<std::string> here = make("", posix);  // in this process
  // The widest photo, 690x480, is scaled by its width: 480*400/690 = 278.26, giving 278.
  EXPECT_EQ(JpegSize("item" + std::to_string(counters[5]) + ".jpg"), (Size{400, 278}));
  for (const std::string& file : here) EXPECT_FALSE(file.empty());
  // The helper program when it is built beside the tests, one that leaves at
  // once, and one that cannot be started: the pictures of the last two are
  // then made here after all, and the run goes as well as with a helper.
  RefusingLauncher refusing;
  PosixFileSystem files;
  const struct {
    const char* name;
    std::string helper;
    ProcessLauncher& launcher;
  } cases[] = {
      {"the helper program", PictureHelperPath(files, posix), posix},
      {"a helper that leaves at once", "/bin/true", posix},
      {"a helper that cannot be started", "/usr/lib/wareloom-pictures", refusing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // PictureHelperPath returns an empty path when no helper is built beside the tests, and then
    // that case is skipped.
    if (c.helper.empty()) continue;
    // Equal bytes, not just equal sizes, so a worker that encoded differently would show here.
    EXPECT_EQ(make(c.helper, c.launcher), here);
  }
  // Shows the refusing launcher was reached, so its case did not pass only because no helper was
  // used.
  EXPECT_GT(refusing.starts, 0);
}

TEST_F(ImageWorkTest, ADamagedPhotoMakesNoFilesAndTheRunGoesOn) {
  catalog_->Insert("Categories", {{"Category", Value("Kites")}});
  // A short photo value that cannot be read as a picture.
  const auto broken =
      Item("Broken", {{"Photo", Value(sql::Blob{0xFF, 0xD8, 0xFF, 1, 2, 3})}, {"Image Changed", Value(true)}});
  const auto fine = Item("Fine", {{"Photo", Value(testing::JpegPhoto(50, 40))}, {"Image Changed", Value(true)}});
  // Runs as autorun, so the problem goes only to the log and the result instead of a message box.
  const GenerationResult result = Run(true);
  EXPECT_EQ(result.problems, 1);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "images/item" + std::to_string(broken) + ".jpg"));
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "images/sm-item" + std::to_string(broken) + ".jpg"));
  // The flag stays set, so a later run tries this photo again.
  EXPECT_TRUE(catalog_->Select("Products", {{"Counter", Value(broken)}}).front().Bool("Image Changed"));
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "images/item" + std::to_string(fine) + ".jpg"));
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "index.htm"));
  const std::string line =
      "Unable to read the photo of item " + std::to_string(broken) + " (Broken), its images were not made";
  EXPECT_TRUE(Logged(line));
  // The first and last finds match only when the line appears once, not once for the item image
  // and again for the thumbnail.
  EXPECT_EQ(LogText().find(line), LogText().rfind(line));  // once, not per image
}

TEST_F(ImageWorkTest, ThemeGraphicsAreCopiedWhenTheyDiffer) {
  ASSERT_TRUE(Run().ok());
  const std::string source = theme_ + "viewcart.gif";
  const std::string copy = site_ + "images/viewcart.gif";
  EXPECT_EQ(Disk().ReadFile(copy), Disk().ReadFile(source));
  EXPECT_TRUE(Logged("Graphics does not exists, copying graphic file " + source + " to " + copy));
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "images/gotop.gif"));  // copied although no page shows it
  EXPECT_EQ(Disk().ReadFile(site_ + "images/wareloom.gif"), "GIF89a logo");
  EXPECT_TRUE(Logged("Branding icon not found, updating icon graphic"));

  // Same size, copy newer, other bytes: only the byte comparison finds it.
  std::string same_size = *Disk().ReadFile(source);
  same_size.back() ^= 1;
  Disk().WriteFileAtomically(copy, same_size);
  // The copy is made newer than the source, so the date and size check passes and only the byte
  // comparison can catch the change.
  fs::last_write_time(copy, fs::last_write_time(source) + std::chrono::hours(1));
  // An empty source counts as different every time.
  Disk().WriteFileAtomically(theme_ + "new.gif", "");
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Disk().ReadFile(copy), Disk().ReadFile(source));
  EXPECT_TRUE(Logged("Comparing graphic " + source + " to " + copy));
  EXPECT_TRUE(Logged("Comparison of " + source + " to " + copy + " failed, updating graphic file."));
  // The second run is the one that compares new.gif, since the first one only copied it.
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(
      Logged("Comparison of " + theme_ + "new.gif to " + site_ + "images/new.gif failed, updating graphic file."));

  // A bigger or newer source is copied on its date and size alone.
  Disk().WriteFileAtomically(source, *Disk().ReadFile(source) + "more");
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(Logged("Dates or sizes do not match, copying graphic file " + source + " to " + copy));
  EXPECT_EQ(Disk().ReadFile(copy), Disk().ReadFile(source));
  // None of these copies shows a message to the user.
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ImageWorkTest, BrandingIconIsReplacedOnlyWhenItDiffers) {
  const std::string icon = site_ + "images/wareloom.gif";
  const std::string updating = "updating icon graphic\r\n";
  ASSERT_TRUE(Run().ok());
  // A copy that differs from the logo source, written after the first run has put the real icon in
  // place.
  Disk().WriteFileAtomically(icon, "old");
  // Later searches start at this offset, so only lines written by the next run count.
  size_t log_size = LogText().size();
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(Disk().ReadFile(icon), "GIF89a logo");
  EXPECT_NE(LogText().find("Branding icon dates or sizes do not match, " + updating, log_size), std::string::npos);

  // A current copy is left as it is.
  log_size = LogText().size();
  ASSERT_TRUE(Run().ok());
  EXPECT_EQ(LogText().find(updating, log_size), std::string::npos);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ImageWorkTest, MissingGraphicsAndBrandingSource) {
  const std::string elsewhere = program_.work("graphics/Header.GIF");
  // An absolute header path that does not exist yet, and a bare file name. The expected message
  // shows the bare name is looked for in the theme folder.
  catalog_->preferences().Set({{"Images Category Header", Value(elsewhere)}, {"Images GoTop", Value("none.gif")}});
  fs::remove(program_.program_directory() + "loomlogo.dat");
  // The result is not checked, because missing files are expected here and the test looks only at
  // the messages.
  Run();
  std::vector<std::string> texts;
  for (const Message& message : ui_.messages) texts.push_back(message.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Unable to locate critical file, please re-install Wareloom.",
                                             "Unable to locate template graphic file " + elsewhere +
                                                 ", please check the catalog preferences.",
                                             "Unable to locate template graphic file " + theme_ +
                                                 "none.gif, please check the catalog "
                                                 "preferences."}));
  // The UI texts carry a comma and "the catalog", while the log lines do not, so both forms are
  // checked separately.
  EXPECT_EQ(ui_.messages[0].title, "Missing File");
  EXPECT_EQ(ui_.messages[1].title, "Missing Template File");
  EXPECT_TRUE(Logged("Unable to locate critical file, please re-install Wareloom."));
  EXPECT_TRUE(Logged("Unable to locate template graphic file " + elsewhere + " please check catalog preferences"));

  // A graphic from elsewhere is copied under its own name.
  Disk().MakeDirectories(program_.work("graphics"));
  Disk().WriteFileAtomically(elsewhere, "header");
  // With the copy in place and no source: the message, no log line.
  Disk().WriteFileAtomically(site_ + "images/wareloom.gif", "old");
  ui_.messages.clear();
  const auto log_before = LogText();
  Run();
  // The header from outside the theme is copied into images/ under its own name and case.
  EXPECT_EQ(Disk().ReadFile(site_ + "images/Header.GIF"), "header");
  EXPECT_EQ(ui_.messages.front().title, "Missing File");
  EXPECT_EQ(LogText().find("critical file", log_before.size()), std::string::npos);

  // Autorun: logged only.
  ui_.messages.clear();
  // In autorun the same missing files reach the log only, and no message.
  Run(true);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ImageWorkTest, CleanUpRemovesWhatNoEnabledRowNeeds) {
  const auto kites = catalog_->Insert("Categories", {{"Category", Value("Kites")}});
  const auto old = catalog_->Insert("Categories", {{"Category", Value("Old")}});
  // A sub category under "Old", so disabling "Old" shows what happens to a page whose parent is
  // disabled.
  const auto sub = catalog_->Insert("Sub Categories", {{"Category", Value("Old")}, {"Sub Category", Value("S")}});
  const auto kept = Item("Kept", {{"Photo", Value(testing::JpegPhoto(20, 20))}});
  const auto no_photo = Item("No Photo", {{"Photo", Value(testing::JpegPhoto(20, 20))}});
  const auto gone = Item("Gone", {{"Photo", Value(testing::JpegPhoto(20, 20))}});
  // The first run creates every page and image that the second run is expected to remove.
  ASSERT_TRUE(Run().ok());
  for (const std::string& file :
       {"cat" + std::to_string(old) + ".htm", "subcat" + std::to_string(sub) + ".htm",
        "items/item" + std::to_string(gone) + ".htm", "images/item" + std::to_string(no_photo) + ".jpg"}) {
    ASSERT_TRUE(Disk().IsRegularFile(site_ + file)) << file;
  }
  // Files of the same shape that are not ours, or are the storefront, stay.
  for (const char* foreign : {"catalog.htm", "cat12x.htm", "items/item-list.htm", "images/itemA.jpg", "subcat.htm"}) {
    Disk().WriteFileAtomically(site_ + foreign, "mine");
  }

  // Three ways a file becomes stale: a disabled category, an emptied photo and a deleted item.
  catalog_->Update("Categories", old, {{"Disabled", Value(true)}});
  catalog_->Update("Products", no_photo, {{"Photo", Value(sql::Blob{})}});
  catalog_->DeleteItem(gone);
  ASSERT_TRUE(Run().ok());
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "cat" + std::to_string(old) + ".htm"));
  // Its sub category is still enabled itself, so its page stays, like the items' pages.
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "subcat" + std::to_string(sub) + ".htm"));
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "items/item" + std::to_string(gone) + ".htm"));
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "images/item" + std::to_string(gone) + ".jpg"));
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "images/sm-item" + std::to_string(no_photo) + ".jpg"));
  EXPECT_FALSE(Disk().IsRegularFile(site_ + "images/item" + std::to_string(no_photo) + ".jpg"));
  // The item with no photo is still enabled, so only its images go and its page stays.
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "items/item" + std::to_string(no_photo) + ".htm"));
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "cat" + std::to_string(kites) + ".htm"));
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "images/item" + std::to_string(kept) + ".jpg"));
  for (const char* foreign : {"catalog.htm", "cat12x.htm", "items/item-list.htm", "images/itemA.jpg", "subcat.htm"}) {
    EXPECT_EQ(Disk().ReadFile(site_ + foreign), "mine") << foreign;
  }
  // Each cleanup pass reports its own status line. The spelling and case are checked exactly,
  // including "Checking For".
  for (const char* status :
       {"Checking for old pages and images, please wait...", "Checking for old item pages, please wait...",
        "Checking For old item images, please wait...", "Checking for old thumbnail images, please wait...",
        "Checking for old category pages, please wait...", "Checking for old sub category pages, please wait..."}) {
    EXPECT_NE(std::find(ui_.statuses.begin(), ui_.statuses.end(), status), ui_.statuses.end()) << status;
  }

  // A storefront whose own name looks like a category page is never removed.
  catalog_->preferences().Set("HTML File", Value(site_ + "cat999.htm"));
  ASSERT_TRUE(Run().ok());
  EXPECT_TRUE(Disk().IsRegularFile(site_ + "cat999.htm"));
}

TEST(FilesAreIdenticalTest, Cases) {
  const testing::TempDir dir;
  std::vector<std::string> errors;
  const auto log = [&errors](const std::string& line) { errors.push_back(line); };
  // Files of 1500 bytes, with one difference late in the file at byte 1400 and one that is a byte
  // shorter. This checks that the comparison reads the whole content and looks at length.
  const std::string a = dir.Write("a", std::string(1500, 'x'));
  const std::string same = dir.Write("same", std::string(1500, 'x'));
  std::string differs_late(1500, 'x');
  differs_late[1400] = 'y';
  const std::string late = dir.Write("late", differs_late);
  const std::string shorter = dir.Write("short", std::string(1499, 'x'));
  const std::string empty = dir.Write("empty", "");
  const std::string empty2 = dir.Write("empty2", "");
  EXPECT_TRUE(FilesAreIdentical(Disk(), a, same, log));
  EXPECT_FALSE(FilesAreIdentical(Disk(), a, late, log));
  EXPECT_FALSE(FilesAreIdentical(Disk(), a, shorter, log));
  // Two empty files are reported as different, which is why an empty theme graphic is copied on
  // every run.
  EXPECT_FALSE(FilesAreIdentical(Disk(), empty, empty2, log));  // length 0 counts as different
  EXPECT_FALSE(FilesAreIdentical(Disk(), a, dir / "missing", log));
  // No case, not even the missing file, reports anything through the log callback. A false result
  // is the only sign of a difference.
  EXPECT_TRUE(errors.empty());
}

// Whether process `pid` has ended: gone, or dead and waiting to be reaped by
// whoever adopted it.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // An unreadable stat file means the process is gone.
  if (!std::getline(stat, line)) return true;
  // The command name sits in parentheses and may itself contain ')' or spaces. Searching from the
  // end finds its close, and the state letter is two characters after it.
  const size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] == 'Z' ||
         line[name_end + 2] == 'X';
}

// A forked child acts as the program and starts two helpers, then reports their pids through a
// pipe and is killed with SIGKILL. The helpers must end within the wait bound even though a
// grandchild still holds their sockets.
TEST(PictureHelperTest, HelpersEndWithTheProgramThatStartedThem) {
  PosixFileSystem files;
  PosixProcessLauncher launcher;
  const std::string path = PictureHelperPath(files, launcher);
  if (path.empty()) GTEST_SKIP() << "the helper program is not built beside the tests";
  int channel[2];
  // The pipe carries three pids from the child to this process.
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    // The program: two idle helpers, and a process of its own that keeps their
    // sockets open, so that only the death of their parent can end them.
    ::alarm(120);
    ::close(channel[0]);
    std::unique_ptr<PictureHelper> helpers[] = {PictureHelper::Start(launcher, path, true),
                                                PictureHelper::Start(launcher, path, true)};
    // A helper that failed to start is reported as pid 0, and the ASSERT_GT checks below catch it.
    pid_t pids[3] = {helpers[0] ? helpers[0]->pid() : 0, helpers[1] ? helpers[1]->pid() : 0, 0};
    // The grandchild is forked after the helpers start, so it inherits and holds their socket
    // ends.
    pids[2] = ::fork();
    if (pids[2] == 0) {
      ::alarm(120);
      ::pause();
      ::_exit(0);
    }
    // A short write ends the child with status 1. This process then sees a byte count below three
    // pids and fails the assertion.
    if (::write(channel[1], pids, sizeof pids) != static_cast<ssize_t>(sizeof pids)) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(channel[1]);
  pid_t pids[3] = {};
  // The read blocks until the child has written, so the kill below comes only after both helpers
  // are running.
  const ssize_t got = ::read(channel[0], pids, sizeof pids);
  ::close(channel[0]);
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof pids));
  ASSERT_GT(pids[0], 0);
  ASSERT_GT(pids[1], 0);
  // A generous bound: this fails only when the helpers do not end at all.
  for (int wait = 0; wait < 3000 && !(Ended(pids[0]) && Ended(pids[1])); ++wait) ::usleep(10'000);
  EXPECT_TRUE(Ended(pids[0]));
  EXPECT_TRUE(Ended(pids[1]));
  // Kills whatever still runs, including the grandchild in pids[2], which is not expected to end
  // on its own.
  for (const pid_t pid : pids) {
    if (!Ended(pid)) ::kill(pid, SIGKILL);
  }
}

}  // namespace
}  // namespace wareloom
