// The catalog preferences' working copies of a new catalog, for tests of the
// preferences dialogs and their rules.
#ifndef WARELOOM_TESTS_SUPPORT_PREFERENCES_DRAFT_H_
#define WARELOOM_TESTS_SUPPORT_PREFERENCES_DRAFT_H_

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/catalog/refusal.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_ui.h"

namespace wareloom::testing {

// The working copies of a new catalog "shop.qwl" in `program`, with `stored`
// written to its record first.
inline PreferencesDraft DraftOf(const ProgramFixture& program, const std::vector<FieldValue>& stored = {}) {
  const std::string path = program.MakeCatalog("shop.qwl");
  auto catalog = Catalog::Open(path);
  if (!stored.empty()) catalog->preferences().Set(stored);
  MemorySecretStore secrets;
  return PreferencesDraft::Load(secrets, catalog->preferences(), path);
}

// A new catalog "shop.qwl" whose working copies a test loads as often as it likes.
class DraftTest : public ::testing::Test {
 protected:
  DraftTest() : path_(program_.MakeCatalog("shop.qwl")), catalog_(Catalog::Open(path_)) {}

  PreferencesDraft Load() { return PreferencesDraft::Load(secrets_, catalog_->preferences(), path_); }

  MemorySecretStore secrets_;
  ProgramFixture program_;
  std::string path_;
  std::unique_ptr<Catalog> catalog_;
};

// Runs a dialog's OK check the way the dialogs do: each refusal and question
// goes to `ui`, a question's answer is recorded and the check runs again on a
// fresh copy of `entered`. Returns the box a refusal focuses, or nothing when
// OK closes, with `entered` as the check left it.
template <typename Check>
std::optional<Field> Settle(ScriptedUi& ui, PreferencesDraft& entered, Check check) {
  const PreferencesDraft original = entered;
  Answers answers;
  for (;;) {
    entered = original;
    std::optional<Refusal> refusal;
    if constexpr (std::is_invocable_v<Check, PreferencesDraft&, const Answers&>) {
      refusal = check(entered, answers);
    } else {
      refusal = check(entered);
    }
    if (!refusal) return std::nullopt;
    const Answer answer = refusal->message.text.empty() ? Answer::kNo : ui.Ask(refusal->message);
    if (refusal->question.empty()) return refusal->box;
    answers[refusal->question] = answer;
  }
}

}  // namespace wareloom::testing

#endif  // WARELOOM_TESTS_SUPPORT_PREFERENCES_DRAFT_H_
