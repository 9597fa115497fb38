// Benchmark helper for bench/images.py: writes the benchmark photos and their
// catalog, or runs one generation whose work is the item images, so that the
// driver can time it and read its peak memory as a separate process.
//
//   bench_images build DIR COUNT   photos in DIR/photos/, catalog DIR/bench.qwl
//   bench_images run DIR [one]     generates DIR/site/ with every item image made anew:
//                                  by a helper process per core, or with "one" in this process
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

namespace {

using namespace wareloom;
using sql::Value;

// A photo-like picture: smooth colour fields with fine noise, different for each seed.
sql::Blob MakePhoto(int seed) {
  vips::VImage xy = vips::VImage::xyz(2800, 1850);
  vips::VImage x = xy.extract_band(0);
  vips::VImage y = xy.extract_band(1);
  vips::VImage r = (x * (seed % 7 + 1) / 40).sin() * 100 + 128;
  vips::VImage g = (y * (seed % 5 + 1) / 30 + seed).cos() * 100 + 128;
  vips::VImage b = ((x + y) * (seed % 3 + 1) / 60).sin() * 100 + 128;
  vips::VImage noise = vips::VImage::gaussnoise(2800, 1850, vips::VImage::option()->set("sigma", 12));
  vips::VImage image = (r.bandjoin(g).bandjoin(b) + noise).cast(VIPS_FORMAT_UCHAR);
  image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
  void* data = nullptr;
  size_t length = 0;
  image.write_to_buffer(".jpg", &data, &length, vips::VImage::option()->set("Q", 85));
  sql::Blob bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
  g_free(data);
  return bytes;
}

int Build(const std::string& dir, int count) {
  if (VIPS_INIT("bench_images")) return 1;
  BenchDisk().MakeDirectories(dir + "/photos");
  auto catalog = NewBenchCatalog(dir, {{"Preferences resample item images", Value(true)},
                                       {"Preferences item image  max width", Value(800)},
                                       {"Preferences item image  max height", Value(800)},
                                       {"Preferences item thumbnail max width", Value(100)},
                                       {"Preferences item thumbnail max height", Value(100)},
                                       {"Preferences display thumbnail", Value(true)}});
  catalog->Insert("Categories", {{"Category", Value("Photos")}});
  for (int i = 1; i <= count; ++i) {
    const sql::Blob photo = MakePhoto(i);
    BenchDisk().WriteFileAtomically(dir + "/photos/photo" + std::to_string(i) + ".jpg",
                                    std::string(photo.begin(), photo.end()), Flush::kNo);
    catalog->Insert("Products", {{"Category", Value("Photos")},
                                 {"Product Name", Value("Photo " + std::to_string(i))},
                                 {"Photo", Value(photo)},
                                 {"Image Quality", Value(64)}});
  }
  return 0;
}

int Run(const std::string& dir, bool one_worker) {
  Catalog::Open(dir + "/bench.qwl")->db().Execute("UPDATE Products SET \"Image Changed\" = 1");
  SystemPlatform system;
  const Platform& platform = system.platform();
  ImageWork images(*platform.launcher, ResourceDirectory(*platform.files),
                   one_worker ? "" : PictureHelperPath(*platform.files, *platform.launcher));
  return GenerateBenchCatalog(dir, images) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "build" && argc == 4) return Build(argv[2], std::atoi(argv[3]));
  if (command == "run" && (argc == 3 || argc == 4)) return Run(argv[2], argc == 4 && std::string(argv[3]) == "one");
  std::cerr << "usage: bench_images build DIR COUNT | run DIR [one]\n";
  return 2;
}
