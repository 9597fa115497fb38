// A catalog that takes orders on a Unix server, generated with the default
// theme and the real order script templates into work("site/"), for the tests
// of what generation writes.
#ifndef WARELOOM_TESTS_SUPPORT_GENERATION_FIXTURE_H_
#define WARELOOM_TESTS_SUPPORT_GENERATION_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/catalog/catalog.h"
#include "core/generator/generation.h"
#include "core/generator/images.h"
#include "core/generator/order_scripts.h"
#include "core/preferences/settings.h"
#include "core/ui/log.h"
#include "tests/support/disk.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_platform.h"

namespace wareloom::testing {

// Each test gets a fresh program fixture and a catalog opened from shop.qwl in it, with
// preferences set for ordering on a Unix server. Run and Markers each build a new GenerationRun on
// that shared state, so the catalog carries over between calls in one test.
class GenerationFixture : public ::testing::Test {
 protected:
  // catalog_ is declared after program_ and site_, so both exist before this initializer and the
  // preferences below use them.
  GenerationFixture() : catalog_(Catalog::Open(program_.MakeCatalog("shop.qwl"))) {
    // These preferences are written into the catalog before any test body runs, so every
    // generation in the test starts from the same store name, server type, paths and URLs.
    catalog_->preferences().Set({{"Preferences Set", sql::Value(true)},
                                 {"HTML File", sql::Value(site_ + "index.htm")},
                                 {"Store Name", sql::Value("Kite & Co")},
                                 {"Order Enabled", sql::Value(true)},
                                 {"Server Type", sql::Value("UNIX")},
                                 {"Server Script Name", sql::Value("wareloom.cgi")},
                                 {"Server URL To HTML", sql::Value("http://h.example")},
                                 {"Server URL To Catalog CGI", sql::Value("http://h.example/cgi-bin/")},
                                 {"Publish Path To Catalog HTML", sql::Value("\\www\\shop\\")},
                                 {"Server Path To HTML", sql::Value("\\www\\")}});
  }

  // Generates the catalog once.
  GenerationResult Run(bool autorun = false) {
    NoGeneratorImages images;
    GenerationRun run(Context(images, autorun));
    return run.Run();
  }

  // Generates the catalog; the settings file's markers of the run, and in
  // `result` how it ended.
  std::map<std::string, std::string> Markers(GenerationResult* result = nullptr) {
    NoGeneratorImages images;
    GenerationRun run(Context(images, false));
    GenerationResult ended = run.Run();
    // The result is moved out only when the caller asked for it; the markers are returned either
    // way.
    if (result != nullptr) *result = std::move(ended);
    std::map<std::string, std::string> markers;
    // The markers are read while the run object still exists. Copying them into a map orders them
    // by name, and a marker that appears twice keeps its last value.
    for (const auto& [marker, value] : SetupMarkers(run)) markers[marker] = value;
    return markers;
  }

  GenerationContext Context(GeneratorImages& images, bool autorun) {
    // Options are taken from settings_ each time a context is built, so a test that changes
    // settings_ before Run changes that generation. The catalog, log, UI and platform are the
    // fixture's own members.
    return GenerationContext{*catalog_,
                             GenerationOptionsOf(settings_),
                             log_,
                             ui_,
                             images,
                             platform_.platform(),
                             GenerationMode::kGenerate,
                             autorun,
                             program_.program_directory() + "templates/_default/",
                             program_.script_directory(),
                             2026};
  }

  TestPlatform platform_;
  ProgramFixture program_;
  // site_ is built from program_, which its earlier declaration constructs first.
  std::string site_ = program_.work("site/");
  std::unique_ptr<Catalog> catalog_;
  Settings settings_;
  MockClock clock_{LocalDateTime{2026, 12, 12, 9, 0, 0, 0}};
  ScriptedUi ui_;
  // log_ comes last because it takes settings_, clock_ and ui_, which must already be built. It
  // writes on the real disk under the program directory's catlogs/.
  ActivityLog log_{Disk(), program_.program_directory() + "catlogs/", settings_.logging_level, clock_, ui_};
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_GENERATION_FIXTURE_H_
