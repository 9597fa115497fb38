// What the benchmark helpers share: a user interface nobody watches, and one
// timed generation of a benchmark catalog with the installed theme and scripts.
#ifndef WARELOOM_BENCH_BENCH_SUPPORT_H_
#define WARELOOM_BENCH_BENCH_SUPPORT_H_

#include <chrono>
#include <iostream>

#include "core/app/program_dirs.h"
#include "core/catalog/catalog.h"
#include "core/catalog/schema.h"
#include "core/generator/generation.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "core/platform/platform.h"
#include "core/preferences/settings.h"
#include "core/ui/ui.h"

namespace wareloom {

// The disk the benchmark catalogs and their sites lie on.
inline PosixFileSystem& BenchDisk() {
  static PosixFileSystem disk;
  return disk;
}

class QuietUi : public Ui {
 public:
  Answer Ask(const Message& message) override {
    std::cerr << message.title << ": " << message.text << "\n";
    return message.default_answer;
  }
  std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
  void SetProgress(int) override {}
  void SetStatus(std::string_view) override {}
  void Yield() override {}
  bool CancelRequested() override { return false; }
};

// A new benchmark catalog DIR/bench.qwl from the template, its storefront page
// in DIR/site/ and `preferences` set.
inline std::unique_ptr<Catalog> NewBenchCatalog(const std::string& dir, const std::vector<FieldValue>& preferences) {
  const std::string path = dir + "/bench.qwl";
  BenchDisk().RemoveFile(path);
  BuildTemplateCatalog(path);
  auto catalog = Catalog::Open(path);
  catalog->preferences().Set(
      {{"Preferences Set", sql::Value(true)}, {"HTML File", sql::Value(dir + "/site/index.htm")}});
  catalog->preferences().Set(preferences);
  return catalog;
}

// Generates the catalog of DIR/bench.qwl into its site, logging errors only to
// DIR; prints "seconds" and the run's time. True when the run went well.
inline bool GenerateBenchCatalog(const std::string& dir, GeneratorImages& images) {
  auto catalog = Catalog::Open(dir + "/bench.qwl");
  QuietUi ui;
  SystemClock clock;
  Settings settings;
  settings.logging_level = "Errors Only";
  ActivityLog log(BenchDisk(), dir + "/", settings.logging_level, clock, ui);
  const SystemPlatform system;
  GenerationRun run(GenerationContext{*catalog, GenerationOptionsOf(settings), log, ui, images, system.platform(),
                                      GenerationMode::kGenerate, true,
                                      ResourceDirectory(*system.platform().files) + "templates/_default/",
                                      ResourceDirectory(*system.platform().files) + "cgi/", 2026});
  const auto start = std::chrono::steady_clock::now();
  const GenerationResult result = run.Run();
  std::cout << "seconds " << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << "\n";
  return result.ok();
}

}  // namespace wareloom

#endif  // WARELOOM_BENCH_BENCH_SUPPORT_H_
