// The catalog preferences' working copies of a new catalog, for tests of the
// preferences dialogs and their rules.
#ifndef WARELOOM_TESTS_SUPPORT_PREFERENCES_DRAFT_H_
#define WARELOOM_TESTS_SUPPORT_PREFERENCES_DRAFT_H_

#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "tests/support/program_fixture.h"

namespace wareloom::testing {

// The working copies of a new catalog "shop.qwl" in `program`, with `stored`
// written to its record first.
inline PreferencesDraft DraftOf(const ProgramFixture& program, const std::vector<FieldValue>& stored = {}) {
  const std::string path = program.MakeCatalog("shop.qwl");
  auto catalog = Catalog::Open(path);
  if (!stored.empty()) catalog->preferences().Set(stored);
  return PreferencesDraft::Load(catalog->preferences(), path);
}

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_PREFERENCES_DRAFT_H_
