/*
 * Checks that TimeZoneOffset takes its sign only from the later flag and its size from the hours,
 * so 3 and -3 both give -3 when not later, and that a TimeZoneShown entry maps back to the same
 * offset.
 */
#include "core/preferences/remote_publishing_dialog_rules.h"

#include <gtest/gtest.h>

namespace wareloom {
namespace {

TEST(TimeZoneTest, EarlierIsNegativeAndRoundTrips) {
  EXPECT_EQ(TimeZoneOffset(3, false), -3);
  EXPECT_EQ(TimeZoneOffset(-3, false), -3);
  EXPECT_EQ(TimeZoneOffset(3, true), 3);
  EXPECT_EQ(TimeZoneOffset(-3, true), 3);
  EXPECT_EQ(TimeZoneOffset(0, true), 0);

  const TimeZoneEntry shown = TimeZoneShown(-3);
  EXPECT_EQ(shown.hours, -3);
  EXPECT_FALSE(shown.later);
  EXPECT_EQ(TimeZoneOffset(shown.hours, shown.later), -3);

  // Zero is shown as not later.
  EXPECT_FALSE(TimeZoneShown(0).later);
  EXPECT_TRUE(TimeZoneShown(5).later);
  EXPECT_EQ(TimeZoneOffset(TimeZoneShown(5).hours, TimeZoneShown(5).later), 5);
}

}  // namespace
}  // namespace wareloom
