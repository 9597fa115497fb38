// Builds the template catalog "default.dat" from the schema code, at build time.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/catalog/schema.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_template_catalog OUTPUT\n";
    return 2;
  }
  const std::filesystem::path output = argv[1];
  // The catalog is built under a temporary name and renamed over OUTPUT, so a build that throws
  // leaves no partial file under the real name.
  const std::filesystem::path temp = output.string() + ".tmp";
  try {
    // Clears a temporary left by an earlier failed run.
    std::filesystem::remove(temp);
    wareloom::BuildTemplateCatalog(temp.string());
    std::filesystem::rename(temp, output);
  } catch (const std::exception& error) {
    std::cerr << "make_template_catalog: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
