// Runs tests/browser/walk.js: headless Chromium walks a store step by step and
// tells what each page showed.
#ifndef WARELOOM_TESTS_BROWSER_WALK_H_
#define WARELOOM_TESTS_BROWSER_WALK_H_

#include <nlohmann/json.hpp>
#include <string>

namespace wareloom::testing {

// The report of a walk of `steps` (see walk.js), with a fresh browser profile
// under `work_directory`; {"ok": false, "error": ...} when the walk could not
// run at all.
nlohmann::json Walk(const nlohmann::json& steps, const std::string& work_directory);

// The texts of a page's links, in order.
std::vector<std::string> LinkTexts(const nlohmann::json& state);

// The form of a page that holds a field named `field`; null when none does.
nlohmann::json FormWithField(const nlohmann::json& state, const std::string& field);

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_BROWSER_WALK_H_
