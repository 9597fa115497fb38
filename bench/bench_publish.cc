// Benchmark helper for bench/publish.py.
//
//   bench_publish build DIR ITEMS        a catalog of ITEMS items with photos, generated into DIR/site/
//   bench_publish generate DIR           generates again
//   bench_publish change DIR COUNT       changes COUNT items, then generates
//   bench_publish publish DIR ADDRESS    publishes DIR/site/ to the FTP server at ADDRESS
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vips/vips8>

#include "bench_support.h"
#include "core/app/program_dirs.h"
#include "core/catalog/catalog.h"
#include "core/catalog/schema.h"
#include "core/generator/generation.h"
#include "core/generator/image_work.h"
#include "core/platform/clock.h"
#include "core/platform/files.h"
#include "core/platform/platform.h"
#include "core/preferences/settings.h"
#include "core/publisher/publish.h"

namespace {

using namespace wareloom;
using sql::Value;

// A 320 by 240 JPEG whose red band ramps with x, times seed % 5 + 1, with green at half and blue
// at a third of it. Only five different pictures come out: seeds 1 and 6 both use a factor of 2.
sql::Blob SmallPhoto(int seed) {
  vips::VImage image = vips::VImage::xyz(320, 240).extract_band(0) * (seed % 5 + 1);
  image = image.bandjoin(image / 2).bandjoin(image / 3).cast(VIPS_FORMAT_UCHAR);
  image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  void* data = nullptr;
  size_t length = 0;
  image.write_to_buffer(".jpg", &data, &length);
  sql::Blob bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
  // write_to_buffer hands back a buffer that is copied into the Blob and then released with
  // g_free.
  g_free(data);
  return bytes;
}

// Generates DIR/site/ with image work from the system platform and its resource directory. It
// returns 0 on success and 1 otherwise; build and change end with it too.
int Generate(const std::string& dir) {
  SystemPlatform system;
  ImageWork images(system.platform(), ResourceDirectory(*system.platform().files));
  return GenerateBenchCatalog(dir, images) ? 0 : 1;
}

int Build(const std::string& dir, int items) {
  // vips has to be started before SmallPhoto can make any image, and a failed start ends the build
  // with 1.
  if (VIPS_INIT("bench_publish")) return 1;
  auto catalog = NewBenchCatalog(dir, {{"Store Name", Value("Benchmark Store")},
                                       {"Publish Login Name", Value("shop")},
                                       {"Publish Password", Value("secret")},
                                       {"Publish Path To Catalog HTML", Value("\\www\\shop\\")},
                                       {"Publish Tolerance", Value(5)}});
  sql::Transaction transaction(catalog->db());
  for (int i = 1; i <= items; ++i) {
    // Items go into categories of a hundred, and a category row is inserted at the first item of
    // each hundred. With 250 items that makes Category 1 and Category 2 full and Category 3
    // holding items 201 to 250.
    const std::string category = "Category " + std::to_string((i - 1) / 100 + 1);
    if ((i - 1) % 100 == 0) catalog->Insert("Categories", {{"Category", Value(category)}});
    catalog->Insert("Products", {{"Category", Value(category)},
                                 {"Product Name", Value("Item " + std::to_string(i))},
                                 {"Price", Value(1.0 + i % 50)},
                                 {"Description", Value("Item number " + std::to_string(i))},
                                 {"Photo", Value(SmallPhoto(i))},
                                 {"Changed", Value(true)},
                                 {"Image Changed", Value(true)}});
  }
  transaction.Commit();
  // The catalog is released before the generation, which is given only the directory.
  catalog.reset();
  return Generate(dir);
}

int Change(const std::string& dir, int count) {
  {
    auto catalog = Catalog::Open(dir + "/bench.qwl");
    // Each call appends another " (changed)", so the descriptions of rows with a Counter up to
    // COUNT differ on every change, and Changed = 1 marks those rows.
    catalog->db().Execute(
        "UPDATE Products SET Description = Description || ' (changed)', Changed = 1 WHERE Counter <= ?", {count});
  }
  return Generate(dir);
}

// The remote server is set in the preferences only here, at publish time. Only RunAll is timed,
// and it prints seconds, files transferred and errors; any error ends with 1.
int Publish(const std::string& dir, const std::string& address) {
  auto catalog = Catalog::Open(dir + "/bench.qwl");
  catalog->preferences().Set("Publish Remote Server", Value(address));
  QuietUi ui;
  SystemClock clock;
  Settings settings;
  settings.logging_level = "Errors Only";
  ActivityLog log(BenchDisk(), dir + "/", settings.logging_level, clock, ui);
  const SystemPlatform system;
  Publisher publisher(PublishContext{*catalog, log, ui, clock, system.platform(), dir + "/", true, 0});
  const auto start = std::chrono::steady_clock::now();
  const PublishResult result = publisher.RunAll();
  std::cout << "seconds " << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
            << " transferred " << result.files_transferred << " errors " << result.errors.size() << "\n";
  return result.errors.empty() ? 0 : 1;
}

}  // namespace

// Each command needs its exact number of arguments; anything else prints the usage and exits with
// 2.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "build" && argc == 4) return Build(argv[2], std::atoi(argv[3]));
  if (command == "generate" && argc == 3) return Generate(argv[2]);
  if (command == "change" && argc == 4) return Change(argv[2], std::atoi(argv[3]));
  if (command == "publish" && argc == 4) return Publish(argv[2], argv[3]);
  std::cerr << "usage: bench_publish build DIR ITEMS | generate DIR | change DIR COUNT | publish DIR ADDRESS\n";
  return 2;
}
