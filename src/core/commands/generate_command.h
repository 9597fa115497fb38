// The Generate HTML and Preview HTML commands.
#ifndef WARELOOM_CORE_COMMANDS_GENERATE_COMMAND_H_
#define WARELOOM_CORE_COMMANDS_GENERATE_COMMAND_H_

#include "core/commands/command_context.h"
#include "core/generator/generation.h"
#include "core/generator/images.h"

namespace wareloom {

// What the Generate HTML and Preview HTML commands did.
struct GenerateCommandResult {
  bool started = false;           // false: the preferences were not set
  bool open_preferences = false;  // the user asked for the preferences dialog
  GenerationResult result;
};

// The commands: asks for the preferences when they were never set, otherwise
// runs the generation. The windows show it behind the generation dialog.
GenerateCommandResult GenerateCommand(const CommandContext& context, GenerationMode mode, GeneratorImages& images);

// Whether a generation in an autorun counts as done: it started and logged no error.
bool Succeeded(const GenerateCommandResult& command);

}  // namespace wareloom

#endif  // WARELOOM_CORE_COMMANDS_GENERATE_COMMAND_H_
