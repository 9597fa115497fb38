// SANE's "test" backend as the only backend, for as long as the object
// lives: a configuration directory whose dll.conf names "test" alone and
// whose test.conf holds the given option lines after small defaults (two
// devices, grey, 8 bits, a white page of 20 × 10 pixels).
//
// SANE reads SANE_CONFIG_DIR once per process and keeps the path, so every
// object uses the same directory, made on first use, and writes its own
// test.conf there; each scanner call starts SANE anew and so reads it.
#ifndef WARELOOM_TESTS_SUPPORT_SANE_TEST_BACKEND_H_
#define WARELOOM_TESTS_SUPPORT_SANE_TEST_BACKEND_H_

#include <string>

namespace wareloom::testing {

class SaneTestBackend {
 public:
  // `options`: test.conf lines such as "mode Color\ndepth 16\n"; a later line
  // overrides a default.
  explicit SaneTestBackend(const std::string& options = {});
  ~SaneTestBackend();
  SaneTestBackend(const SaneTestBackend&) = delete;
  SaneTestBackend& operator=(const SaneTestBackend&) = delete;
};

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_SANE_TEST_BACKEND_H_
