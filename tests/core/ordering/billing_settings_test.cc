// What the order scripts are given for billing: the catalog's own shift
// schedule, the merchant service's transaction key and the merchant's OpenPGP
// key file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>

#include "core/billing/schedule.h"
#include "core/billing/shift.h"
#include "core/catalog/transaction_key.h"
#include "core/generator/generation.h"
#include "core/generator/order_scripts.h"
#include "core/ordering/payment.h"
#include "core/platform/files.h"
#include "core/publisher/publish.h"
#include "tests/support/disk.h"
#include "tests/support/generation_fixture.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/mock_clock.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom {
namespace {

using sql::Value;
namespace fs = std::filesystem;

// Gives the numbers it was told, in turn, then the last one again.
class FixedRandomSource : public RandomSource {
 public:
  explicit FixedRandomSource(std::vector<std::uint32_t> numbers) : numbers_(std::move(numbers)) {}
  std::uint32_t Below(std::uint32_t bound) override {
    const std::uint32_t number = numbers_[std::min(next_, numbers_.size() - 1)];
    ++next_;
    return number < bound ? number : bound - 1;
  }

 private:
  std::vector<std::uint32_t> numbers_;
  size_t next_ = 0;
};

TEST(NewShiftScheduleTest, SixteenToThirtyTwoAmountsOfOneToEleven) {
  const struct {
    const char* what;
    std::vector<std::uint32_t> numbers;
    std::string schedule;
  } cases[] = {
      {"the smallest numbers", {0}, "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"},
      {"the largest numbers",
       {~0u},
       "11" +
           [] {
             std::string rest;
             for (int i = 1; i < 32; ++i) rest += ",11";
             return rest;
           }()},
      {"numbers in turn", {2, 9, 63, 0, 7}, "10,11,1,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8"},
  };
  for (const auto& c : cases) {
    FixedRandomSource random(c.numbers);
    const std::string schedule = ShiftScheduleText(NewShiftSchedule(random));
    EXPECT_EQ(schedule, c.schedule) << c.what;
  }
  // The system's source: every schedule is one the order scripts can use.
  SystemRandomSource system;
  for (int i = 0; i < 20; ++i) {
    const auto schedule = NewShiftSchedule(system);
    EXPECT_GE(schedule.size(), 16u);
    EXPECT_LE(schedule.size(), 32u);
    EXPECT_EQ(ParseShiftSchedule(ShiftScheduleText(schedule)), schedule);
    // The highest byte of UTF-8 text stays in the byte range whatever the position.
    const std::string highest(schedule.size(), '\xF4');
    EXPECT_TRUE(std::holds_alternative<std::string>(ShiftText(ShiftDirection::kEncode, highest, schedule)));
  }
}

class BillingSettingsTest : public testing::GenerationFixture {
 protected:
  // Generates the catalog; the settings file's markers of the run, which
  // must end without a problem unless `problems` says otherwise.
  std::map<std::string, std::string> Generate(bool problems = false) {
    GenerationResult result;
    auto markers = Markers(&result);
    EXPECT_EQ(result.ok(), !problems);
    return markers;
  }

  // The generated files that hold `text`, relative to the catalog directory.
  std::vector<std::string> FilesHolding(const std::string& text) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(site_)) {
      if (!entry.is_regular_file()) continue;
      if (Disk().ReadFile(entry.path().string()).value_or("").find(text) != std::string::npos) {
        files.push_back(fs::relative(entry.path(), site_).string());
      }
    }
    return files;
  }

  testing::MemorySecretStore& store_ = platform_.secrets();
};

TEST_F(BillingSettingsTest, TheScheduleIsChosenAtTheFirstGenerationAndKept) {
  EXPECT_EQ(CatalogShiftSchedule(catalog_->preferences()), "");
  FixedRandomSource first({0, 4, 9});
  platform_.set_random(first);
  EXPECT_EQ(Generate().at("<-- Billing Shift Schedule -->"), "5,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10");
  const std::string kept = catalog_->preferences().Text("Order Billing Shift Schedule");
  EXPECT_EQ(kept, "5,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10");
  EXPECT_NE(Disk().ReadFile(site_ + "cgi-bin/wareloom.setup").value_or("").find("(" + kept + ")"), std::string::npos);

  // Later generations keep it, whatever the random source says.
  FixedRandomSource second({7});
  platform_.set_random(second);
  EXPECT_EQ(Generate().at("<-- Billing Shift Schedule -->"), kept);
  // A schedule that is not usable is replaced: the scripts cannot shift with it.
  catalog_->preferences().Set("Order Billing Shift Schedule", Value("0,x"));
  EXPECT_EQ(Generate().at("<-- Billing Shift Schedule -->"), "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8");
}

TEST_F(BillingSettingsTest, TheTransactionKeyIsASecretThatOnlyTheSettingsFileGets) {
  const std::string key = "9aZ\"$@k\\7";
  catalog_->preferences().Set({{"Order Use Payment Processor", Value(true)},
                               {"Order Processor To Use", Value("Authorize.net")},
                               {"Order Processor Login Name", Value("merchant")}});
  ASSERT_TRUE(SaveProcessorTransactionKey(store_, catalog_->preferences(), " merchant ", key));
  EXPECT_EQ(store_.passwords.at({"secure.authorize.net", "merchant"}), key);
  EXPECT_EQ(catalog_->preferences().Text("Order Processor Transaction Key"), "secret store");
  EXPECT_EQ(ProcessorTransactionKey(store_, catalog_->preferences()), key);

  EXPECT_EQ(Generate().at("<-- Processor Transaction Key -->"), "9aZ\\\"\\$\\@k\\\\7");
  EXPECT_TRUE(FilesHolding("9aZ").size() <= 1u);
  for (const std::string& file : FilesHolding("9aZ")) EXPECT_EQ(file, "cgi-bin/wareloom.setup");
  EXPECT_FALSE(Disk().ReadFile(catalog_->path()).value_or("").find("9aZ") != std::string::npos);

  const struct {
    const char* what;
    bool processor;
    bool accepts;
    std::string key;
    bool saved;
    std::string marker;
  } cases[] = {
      {"no merchant service", false, true, key, true, ""},
      {"a store that refuses", true, false, "other", false, "9aZ\\\"\\$\\@k\\\\7"},
      {"the key cleared", true, true, "", true, ""},
  };
  for (const auto& c : cases) {
    store_.accepts = c.accepts;
    catalog_->preferences().Set("Order Use Payment Processor", Value(c.processor));
    EXPECT_EQ(SaveProcessorTransactionKey(store_, catalog_->preferences(), "merchant", c.key), c.saved) << c.what;
    ui_.messages.clear();
    // A merchant service without its key is a problem of the run, told at once.
    const bool missing = c.processor && c.marker.empty();
    EXPECT_EQ(Generate(missing).at("<-- Processor Transaction Key -->"), c.marker) << c.what;
    EXPECT_EQ(ui_.messages.size(), missing ? 1u : 0u) << c.what;
    if (missing && !ui_.messages.empty()) {
      EXPECT_EQ(ui_.messages[0].title, "Transaction Key Missing");
    }
  }
  // Only the owner reads the settings file that holds the key.
  struct stat info {};
  ASSERT_EQ(stat((site_ + "cgi-bin/wareloom.setup").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(catalog_->preferences().Text("Order Processor Transaction Key"), "");
  EXPECT_FALSE(store_.passwords.contains({"secure.authorize.net", "merchant"}));
}

TEST_F(BillingSettingsTest, ThePublicKeyFileFollowsTheCatalog) {
  const std::string armored =
      "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmDMEZ0x\r\n=abcd\n-----END PGP PUBLIC KEY BLOCK-----\n";
  const std::string file = site_ + "cgi-bin/wareloom_billing_key.asc";
  catalog_->preferences().Set("Order Billing Public Key", Value(armored));
  EXPECT_EQ(Generate().at("<-- Billing Encryption Key -->"), "wareloom_billing_key.asc");
  EXPECT_EQ(Disk().ReadFile(file).value_or("missing"), armored);

  catalog_->preferences().Set("Order Billing Public Key", Value(" \n"));
  EXPECT_EQ(Generate().at("<-- Billing Encryption Key -->"), "");
  EXPECT_FALSE(Disk().IsRegularFile(file));
}

// The publish summary carries the card payment warning as one line. A bare
// initial page name makes the run connect nowhere, so only the summary is left.
TEST_F(BillingSettingsTest, ThePublishSummaryWarnsOfCardFormsOverHttp) {
  catalog_->Insert(kOrderFormFieldsTable, {{"Order", Value(1)}, {"Name", Value("Card Number")}});
  const struct {
    const char* what;
    const char* cgi_url;
    bool warned;
  } cases[] = {{"plain http", "http://h.example/cgi-bin/", true}, {"https", "https://h.example/cgi-bin/", false}};
  for (const auto& c : cases) {
    catalog_->preferences().Set({{"HTML File", Value("index.htm")},
                                 {"Publish Remote Server", Value("127.0.0.1:9")},
                                 {"Publish Login Name", Value("shop")},
                                 {"Server URL To Catalog CGI", Value(c.cgi_url)}});
    const std::string before = Disk().ReadFile(log_.today_file()).value_or("");
    PublishContext context{*catalog_, log_, ui_, clock_, platform_.platform(), program_.program_directory(), true, 0};
    Publisher(std::move(context)).RunAll();
    const std::string summary = Disk().ReadFile(log_.today_file()).value_or("").substr(before.size());
    EXPECT_EQ(summary.find(" - " + std::string(kCardPaymentWarning) + "\r\n") != std::string::npos, c.warned)
        << c.what << "\n"
        << summary;
  }
}

}  // namespace
}  // namespace wareloom
