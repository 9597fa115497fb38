// Text to HTML on one long description full of addresses: prints the seconds
// each conversion of a text of the given size takes (4 MB when none is given),
// with CR LF and with bare LF line ends.
//
//   bench_text_to_html [MEGABYTES]
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/generator/text_to_html.h"

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 4;
  const size_t size = static_cast<size_t>(megabytes * 1024 * 1024);
  for (const std::string line_end : {"\r\n", "\n"}) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) {
      text += "Line " + std::to_string(line) + ": write to sales" + std::to_string(line) +
              "@shop.example, or see http://shop.example/item" + std::to_string(line) + ".htm today." + line_end;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string html = wareloom::TextToHtml(text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << (line_end == "\n" ? "LF    " : "CR LF ") << text.size() << " bytes -> " << html.size()
              << " bytes: seconds " << seconds << "\n";
  }
  return 0;
}
