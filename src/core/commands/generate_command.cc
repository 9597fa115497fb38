/*
 * Runs one HTML generation for the Generate and Preview commands, or, when the catalog's
 * "Preferences Set" flag is false, only asks whether to open the preferences.
 */
#include "core/commands/generate_command.h"

namespace wareloom {

GenerateCommandResult GenerateCommand(const CommandContext& context, GenerationMode mode, GeneratorImages& images) {
  GenerateCommandResult command;
  Catalog& catalog = context.catalog;
  if (!catalog.preferences().Bool("Preferences Set")) {
    const Answer answer = context.ui.Ask(
        {"Before you can generate HTML you must update the preferences for this catalog, would you like to display "
         "the catalog preferences now?",
         "Preferences Setup Required", MessageIcon::kQuestion, MessageButtons::kYesNo, Answer::kNo});
    // A No, the default answer, still counts as cancelled; `started` stays false, so Succeeded
    // reports false.
    command.result.cancelled = true;
    command.open_preferences = answer == Answer::kYes;
    return command;
  }
  command.started = true;
  // The cgi directory is program_directory plus "cgi/", which relies on its final "/"; the clock's
  // current year is passed to the run.
  GenerationRun run(GenerationContext{catalog, GenerationOptionsOf(context.settings), context.log, context.ui, images,
                                      context.platform, mode, context.autorun_running,
                                      context.open_state.theme_directory, context.program_directory + "cgi/",
                                      context.clock.Now().year});
  command.result = run.Run();
  return command;
}

bool Succeeded(const GenerateCommandResult& command) { return command.started && command.result.ok(); }

}  // namespace wareloom
