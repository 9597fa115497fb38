// What a user command may reach: the open catalog and what was derived from it
// at opening, the user interface, the activity log, the settings, the clock,
// the platform (files, secrets, scanners...) and the program's directory. Commands take this rather than
// the application, so none can reach further than it needs.
#ifndef WARELOOM_CORE_COMMANDS_COMMAND_CONTEXT_H_
#define WARELOOM_CORE_COMMANDS_COMMAND_CONTEXT_H_

#include <string>

#include "core/catalog/catalog.h"
#include "core/catalog/catalog_files.h"
#include "core/platform/clock.h"
#include "core/platform/platform.h"
#include "core/preferences/settings.h"
#include "core/ui/log.h"
#include "core/ui/ui.h"

namespace wareloom {

struct CommandContext {
  Catalog& catalog;
  const OpenCatalogState& open_state;
  Ui& ui;
  ActivityLog& log;
  Settings& settings;
  Clock& clock;
  const Platform& platform;
  const std::string& program_directory;  // with a final "/"
  bool autorun_running = false;          // questions are skipped, some messages too
};

}  // namespace wareloom

#endif  // WARELOOM_CORE_COMMANDS_COMMAND_CONTEXT_H_
