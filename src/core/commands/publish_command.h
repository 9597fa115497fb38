// The Remote Publish command.
#ifndef WARELOOM_CORE_COMMANDS_PUBLISH_COMMAND_H_
#define WARELOOM_CORE_COMMANDS_PUBLISH_COMMAND_H_

#include <functional>
#include <optional>

#include "core/commands/command_context.h"
#include "core/generator/images.h"
#include "core/publisher/publish.h"

namespace wareloom {

// How the Remote Publish command shows its two runs. `generate` runs the
// Generate HTML command (in its dialog) and returns whether the generator's
// cancel flag was left set; `publish` runs the publisher (in the publish
// window). Left empty, both run directly, as headless use wants.
struct PublishRunners {
  std::function<bool()> generate;
  std::function<PublishResult(PublishContext)> publish;
};

// The Remote Publish command: offers to generate first (not in autorun),
// checks the preferences and the server settings, asks about a blank remote
// path, then publishes. Nothing when the command ended before publishing;
// `open_preferences` is set when the user asked for the preferences dialog.
std::optional<PublishResult> RemotePublishCommand(const CommandContext& context, GeneratorImages& images,
                                                  const PublishRunners& runners = {}, bool* open_preferences = nullptr);

// Whether a publication in an autorun counts as done: it ran, was not
// cancelled and recorded no error.
bool Succeeded(const std::optional<PublishResult>& published);

// Whether the completion dialog opens after a run.
bool ShowsPublishCompletion(bool autorun_running, const PublishResult& result, const Settings& settings);

}  // namespace wareloom

#endif  // WARELOOM_CORE_COMMANDS_PUBLISH_COMMAND_H_
