// The generated store in a real browser: headless Chromium loads the pages and
// the item pictures from disk and reports what it shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "core/app/program_dirs.h"
#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/platform/files.h"
#include "core/preferences/settings.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/pictures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom {
namespace {

using sql::Value;

// The DOM Chromium ends up with for `url`, after the page has loaded.
std::string DumpDom(const std::string& url, const std::string& profile) {
  // Runs headless Chromium with a throwaway profile and no background traffic, letting file pages
  // read neighbouring files, which the probe page needs to reach into the framed item page; stderr
  // is dropped so only the DOM is read.
  const std::string command =
      "chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --allow-file-access-from-files --user-data-dir='" +
      profile + "' --dump-dom '" + url + "' 2>/dev/null";
  // pclose is the deleter, so the process is waited for when the pipe goes out of scope; if popen
  // fails the loop reads nothing and an empty string comes back.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string dom;
  // fgets reads at most 4095 characters at a time and stops at each newline, so long lines just
  // take several reads.
  std::array<char, 4096> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) dom += buffer.data();
  return dom;
}

// Generates a store with one product whose photo is 1200x900, then checks the sizes the browser
// decodes for the page photo, the thumbnail, the header image and the logo.
TEST(GeneratedStoreTest, TheBrowserShowsTheItemPicturesAtTheirSizes) {
  const testing::ProgramFixture program;
  auto catalog = Catalog::Open(program.MakeCatalog("shop.qwl"));
  const std::string site = program.work("site/");
  // The store's pages are written to the work directory's site folder, with index.htm named as the
  // HTML file.
  catalog->preferences().Set(
      {{"Preferences Set", Value(true)}, {"HTML File", Value(site + "index.htm")}, {"Store Name", Value("Kite & Co")}});
  catalog->Insert("Categories", {{"Category", Value("Kites")}});
  const auto item = catalog->Insert("Products", {{"Category", Value("Kites")},
                                                 {"Product Name", Value("Red Box")},
                                                 {"Price", Value(19.95)},
                                                 {"Photo", Value(testing::JpegPhoto(1200, 900))},
                                                 {"Image Changed", Value(true)}});
  Settings settings;
  testing::MockClock clock;
  testing::ScriptedUi ui;
  ActivityLog log(Disk(), program.program_directory() + "catlogs/", settings.logging_level, clock, ui);
  testing::TestPlatform platform;
  // Copies the logo data file from the resources into the test's program directory, the directory
  // ImageWork is given.
  Disk().CopyFileAtomically(ResourceDirectory(*platform.platform().files) + "loomlogo.dat",
                            program.program_directory() + "loomlogo.dat");
  ImageWork images(platform.platform(), program.program_directory());
  // The real default theme, as installed beside the program.
  GenerationRun run(GenerationContext{*catalog, GenerationOptionsOf(settings), log, ui, images, platform.platform(),
                                      GenerationMode::kGenerate, false,
                                      ResourceDirectory(*platform.platform().files) + "templates/_default/"});
  // Generation has to succeed and write the item's page, items/item<rowid>.htm, before the browser
  // can check anything.
  ASSERT_TRUE(run.Run().ok());
  ASSERT_TRUE(Disk().IsRegularFile(site + "items/item" + std::to_string(item) + ".htm"));

  // A probe page beside the store reports what the browser made of the item page's pictures.
  const std::string probe = site + "probe.html";
  // The probe frames the item page at 1000x800 and loads the thumbnail sm-item<rowid>.jpg itself;
  // on load, its script writes the natural sizes of the item photo, the thumbnail, the header
  // image and the logo into the title, which is all the dumped DOM has to show.
  Disk().WriteFileAtomically(probe,
                             "<html><head><title>waiting</title></head><body>"
                             "<iframe id=\"page\" src=\"items/item" +
                                 std::to_string(item) +
                                 ".htm\" width=\"1000\" height=\"800\"></iframe>"
                                 "<img id=\"thumb\" src=\"images/sm-item" +
                                 std::to_string(item) +
                                 ".jpg\">"
                                 "<script>"
                                 "window.onload = function () {"
                                 "  var page = document.getElementById('page').contentDocument;"
                                 "  var photo = page.querySelector('img[src$=\"item" +
                                 std::to_string(item) +
                                 ".jpg\"]');"
                                 "  var thumb = document.getElementById('thumb');"
                                 "  document.title = 'item ' + photo.naturalWidth + 'x' + photo.naturalHeight +"
                                 "    ' thumbnail ' + thumb.naturalWidth + 'x' + thumb.naturalHeight +"
                                 "    ' header ' + page.querySelector('.header img').naturalWidth +"
                                 "    ' logo ' + page.querySelector('img[src$=\"wareloom.gif\"]').naturalWidth;"
                                 "};"
                                 "</script></body></html>");
  // The profile lives in the test's work directory, so no browser state is shared between runs.
  const std::string dom = DumpDom("file://" + probe, program.work("profile"));
  // The 1200x900 photo comes out at 400x300 (a third) and the thumbnail at 100x75 (a twelfth),
  // both keeping the 4:3 ratio; the header is 600 wide and the logo 88. The whole DOM is printed
  // on failure.
  EXPECT_NE(dom.find("<title>item 400x300 thumbnail 100x75 header 600 logo 88</title>"), std::string::npos) << dom;
}

}  // namespace
}  // namespace wareloom
