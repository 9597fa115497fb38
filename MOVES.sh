#!/bin/sh
# The mechanical part of the module layering: file moves and the include and
# header-guard rewrites that follow them. Run from the repository root; it can
# be run again over new files (moves of files already moved are skipped).
set -eu

# move OLD NEW: git mv when OLD is still there.
move() {
  if [ -e "$1" ]; then
    mkdir -p "$(dirname "$2")"
    git mv "$1" "$2"
  fi
}

# Source files: shell/ splits into the low ui/ and the top app/; the settings
# file joins preferences/; what ordering and the catalog share moves to catalog/.
move src/core/shell/ui.h src/core/ui/ui.h
for f in log headless_ui help_topics system; do
  move src/core/shell/$f.h src/core/ui/$f.h
  move src/core/shell/$f.cc src/core/ui/$f.cc
done
for f in application program_dirs; do
  move src/core/shell/$f.h src/core/app/$f.h
  move src/core/shell/$f.cc src/core/app/$f.cc
done
move src/core/shell/settings.h src/core/preferences/settings.h
move src/core/shell/settings.cc src/core/preferences/settings.cc
move src/core/commands/catalog_commands.h src/core/app/catalog_commands.h
move src/core/commands/catalog_commands.cc src/core/app/catalog_commands.cc
move src/core/editor/names.h src/core/catalog/names.h
move src/core/editor/names.cc src/core/catalog/names.cc
move src/core/preferences/draft.h src/core/catalog/preferences_draft.h
move src/core/preferences/draft.cc src/core/catalog/preferences_draft.cc
move src/core/publisher/publish_password.h src/core/catalog/publish_password.h
move src/core/publisher/publish_password.cc src/core/catalog/publish_password.cc
move src/core/ordering/transaction_key.h src/core/catalog/transaction_key.h
move src/core/ordering/transaction_key.cc src/core/catalog/transaction_key.cc

# Their tests follow them.
for f in log help_topics system; do move tests/core/shell/${f}_test.cc tests/core/ui/${f}_test.cc; done
for f in application program_dirs; do move tests/core/shell/${f}_test.cc tests/core/app/${f}_test.cc; done
move tests/core/shell/settings_test.cc tests/core/preferences/settings_test.cc
move tests/core/editor/names_test.cc tests/core/catalog/names_test.cc
move tests/core/preferences/draft_test.cc tests/core/catalog/preferences_draft_test.cc

# Includes, header guards and the source lists, everywhere they are named.
files=$(git ls-files -- src tests bench | grep -E '\.(h|cc|txt)$')
sed -i -E \
  -e 's#core/shell/(ui|log|headless_ui|help_topics|system)\.(h|cc)#core/ui/\1.\2#g' \
  -e 's#core/shell/(application|program_dirs)\.(h|cc)#core/app/\1.\2#g' \
  -e 's#core/shell/settings\.(h|cc)#core/preferences/settings.\1#g' \
  -e 's#core/commands/catalog_commands\.(h|cc)#core/app/catalog_commands.\1#g' \
  -e 's#core/editor/names\.(h|cc)#core/catalog/names.\1#g' \
  -e 's#core/preferences/draft\.(h|cc)#core/catalog/preferences_draft.\1#g' \
  -e 's#core/publisher/publish_password\.(h|cc)#core/catalog/publish_password.\1#g' \
  -e 's#core/ordering/transaction_key\.(h|cc)#core/catalog/transaction_key.\1#g' \
  -e 's#WARELOOM_CORE_SHELL_(UI|LOG|HEADLESS_UI|HELP_TOPICS|SYSTEM)_H_#WARELOOM_CORE_UI_\1_H_#g' \
  -e 's#WARELOOM_CORE_SHELL_(APPLICATION|PROGRAM_DIRS)_H_#WARELOOM_CORE_APP_\1_H_#g' \
  -e 's#WARELOOM_CORE_SHELL_SETTINGS_H_#WARELOOM_CORE_PREFERENCES_SETTINGS_H_#g' \
  -e 's#WARELOOM_CORE_COMMANDS_CATALOG_COMMANDS_H_#WARELOOM_CORE_APP_CATALOG_COMMANDS_H_#g' \
  -e 's#WARELOOM_CORE_EDITOR_NAMES_H_#WARELOOM_CORE_CATALOG_NAMES_H_#g' \
  -e 's#WARELOOM_CORE_PREFERENCES_DRAFT_H_#WARELOOM_CORE_CATALOG_PREFERENCES_DRAFT_H_#g' \
  -e 's#WARELOOM_CORE_PUBLISHER_PUBLISH_PASSWORD_H_#WARELOOM_CORE_CATALOG_PUBLISH_PASSWORD_H_#g' \
  -e 's#WARELOOM_CORE_ORDERING_TRANSACTION_KEY_H_#WARELOOM_CORE_CATALOG_TRANSACTION_KEY_H_#g' \
  -e 's#(^|[ /])shell/(ui|log|headless_ui|help_topics|system)\.cc#\1ui/\2.cc#' \
  -e 's#(^|[ /])shell/(application|program_dirs)\.cc#\1app/\2.cc#' \
  -e 's#(^|[ /])shell/settings\.cc#\1preferences/settings.cc#' \
  -e 's#(^|[ /])commands/catalog_commands\.cc#\1app/catalog_commands.cc#' \
  -e 's#(^|[ /])editor/names\.cc#\1catalog/names.cc#' \
  -e 's#(^|[ /])preferences/draft\.cc#\1catalog/preferences_draft.cc#' \
  -e 's#(^|[ /])publisher/publish_password\.cc#\1catalog/publish_password.cc#' \
  -e 's#(^|[ /])ordering/transaction_key\.cc#\1catalog/transaction_key.cc#' \
  -e 's#core/shell/(log|help_topics|system)_test\.cc#core/ui/\1_test.cc#' \
  -e 's#core/shell/(application|program_dirs)_test\.cc#core/app/\1_test.cc#' \
  -e 's#core/shell/settings_test\.cc#core/preferences/settings_test.cc#' \
  -e 's#core/editor/names_test\.cc#core/catalog/names_test.cc#' \
  -e 's#core/preferences/draft_test\.cc#core/catalog/preferences_draft_test.cc#' \
  $files

# Ordering needs only the two message helpers, which now live in ui/tell.h
# (edit_result.h still includes it); ordering must not see editor/.
sed -i 's#core/editor/edit_result\.h#core/ui/tell.h#' $(git ls-files -- 'src/core/ordering/*.h' 'src/core/ordering/*.cc')

# The generator takes its own options and the publisher no settings at all;
# the activity log reads only the LoggingLevel setting.
files=$(git ls-files -- src tests bench | grep -E '\.(h|cc)$')
sed -i -E \
  -e 's/(GenerationContext\{[^,]+, )(settings_?|context\.settings)(, )/\1GenerationOptionsOf(\2)\3/' \
  -e 's/(PublishContext( [a-z_]+)?\{[^,]+, )(settings_?, )/\1/' \
  -e 's/(ActivityLog [a-z_]+[({][^,]+, )(settings_?)(, )/\1\2.logging_level\3/' \
  -e 's/\brun(_?)\.settings\(\)\./run\1.options()./g' \
  $files

# Tests and benchmarks that used the settings through the generator's, the
# publisher's or the log's header now include it themselves.
for f in $(grep -rlE '(^|[ (<,])Settings(&| [a-z_]+ ?[;,)={])|GenerationOptionsOf' tests bench --include=*.cc --include=*.h); do
  grep -q 'core/preferences/settings.h' "$f" && continue
  grep -q '#include "core/' "$f" || continue
  sed -i '0,/#include "core\//s//#include "core\/preferences\/settings.h"\n#include "core\//' "$f"
done

# The rewritten includes sort differently: format what changed.
git diff --name-only -- '*.h' '*.cc' | xargs -r clang-format -i
