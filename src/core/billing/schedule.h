// The catalog's own billing shift schedule: chosen at random when the order
// scripts are first prepared for the catalog and kept in its Preferences
// record ("Order Billing Shift Schedule"), so that knowing the program does
// not tell anyone how a store's billing information is shifted. Mails written
// before catalogs had one were shifted with the settings' schedule
// (BillingShiftSchedule).
#ifndef WARELOOM_CORE_BILLING_SCHEDULE_H_
#define WARELOOM_CORE_BILLING_SCHEDULE_H_

#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/platform/random.h"

namespace wareloom {

// A new schedule: 16 to 32 amounts, each from 1 to 64.
std::vector<int> NewShiftSchedule(RandomSource& random);

// The schedule the record keeps, as written ("7,3,11"); empty when it has none
// that is usable.
std::string CatalogShiftSchedule(const Preferences& record);

// The record's schedule; when it has none that is usable, a new one from the
// `random` is chosen and written to the record first. May throw
// sql::DatabaseError.
std::string KeepCatalogShiftSchedule(RandomSource& random, Preferences& record);

}  // namespace wareloom

#endif  // WARELOOM_CORE_BILLING_SCHEDULE_H_
