#include "core/ui/help_topics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "core/platform/files.h"
#include "tests/support/disk.h"
#include "tests/support/temp_dir.h"

namespace wareloom {
namespace {

const std::string kHelpSource = std::string(WARELOOM_SOURCE_DIR) + "/resources/help/";

// Whether `page` ("file.html" or "file.html#anchor") is a file of `directory`
// and, with an anchor, holds an element of that id. Empty when it is, else
// what is wrong.
std::string Unresolved(const std::string& directory, const std::string& page) {
  const size_t hash = page.find('#');
  const std::string file = page.substr(0, hash);
  const auto text = Disk().ReadFile(directory + file);
  if (!text) return "no file " + directory + file;
  if (hash == std::string::npos) return "";
  const std::string id = "id=\"" + page.substr(hash + 1) + "\"";
  return text->find(id) == std::string::npos ? file + " has no " + id : "";
}

// The path a desktop opener reads from a file URL: the part before the
// fragment, percent-decoded.
std::string PathOfFileUrl(const std::string& url) {
  const std::string encoded = url.substr(std::string("file://").size(), url.find('#') - std::string("file://").size());
  std::string path;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      path += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += encoded[i];
    }
  }
  return path;
}

// Every Help button and F1 opens a page that exists, at an anchor that exists,
// also from a program directory whose name holds a blank and a "#": every
// context number a window can carry is tried, so a topic added later is
// checked without being listed here.
TEST(HelpTopicsTest, EveryTopicOpensAnExistingPageAtItsAnchor) {
  testing::TempDir home;
  const std::string help_directory = home / "my shop #2/help/";
  ASSERT_TRUE(Disk().CopyMissingFiles(kHelpSource, help_directory));

  // Each topic has a page (or anchor) of its own; whatever no topic names
  // opens the contents.
  std::map<std::string, int> topic_of;
  for (int context = kHelpContents; context < 10000; ++context) {
    const std::string page = HelpPage(context);
    const auto [seen, added] = topic_of.emplace(page, context);
    if (!added) {
      EXPECT_EQ(page, "index.html") << "contexts " << seen->second << " and " << context << " share " << page;
      continue;
    }
    EXPECT_EQ(Unresolved(kHelpSource, page), "") << "context " << context;

    const std::string url = HelpUrl(help_directory, context);
    ASSERT_TRUE(url.starts_with("file:///")) << url;
    const size_t hash = page.find('#');
    EXPECT_EQ(PathOfFileUrl(url), help_directory + page.substr(0, hash)) << url;
    EXPECT_EQ(url.substr(std::min(url.find('#'), url.size())), hash == std::string::npos ? "" : page.substr(hash))
        << url;
  }
  EXPECT_EQ(HelpPage(kHelpContents), "index.html");
  for (const int unknown : {-1, 1, 4001, 99999}) EXPECT_EQ(HelpPage(unknown), "index.html") << unknown;
}

// Every link from one help page to another leads to a page and anchor that
// exist; every page is reachable from the contents.
TEST(HelpTopicsTest, EveryLinkOfEveryPageResolves) {
  const std::regex link("href=\"([^\"]*)\"");
  std::string contents;
  for (const auto& entry : std::filesystem::directory_iterator(kHelpSource)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".html")) continue;
    const std::string text = Disk().ReadFile(entry.path().string()).value_or("");
    if (name == "index.html") contents = text;
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      if (target.find("://") != std::string::npos || target.starts_with("mailto:")) continue;
      EXPECT_EQ(Unresolved(kHelpSource, target.starts_with("#") ? name + target : target), "")
          << name << " links to " << target;
    }
  }
  ASSERT_NE(contents, "") << "no index.html in " << kHelpSource;
  for (const auto& entry : std::filesystem::directory_iterator(kHelpSource)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".html") && name != "index.html") {
      EXPECT_NE(contents.find("href=\"" + name), std::string::npos) << "the contents do not link " << name;
    }
  }
}

}  // namespace
}  // namespace wareloom
