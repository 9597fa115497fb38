/*
 * Runs the Remote Publish command. Outside autorun it first offers to generate HTML. It then
 * checks, in order, the "Preferences Set" flag, the server, login name and password, and the
 * remote path, and builds a PublishContext for the injected publish runner or for a Publisher it
 * runs directly. Each stop before publishing returns nothing, so callers tell "never ran" apart
 * from a PublishResult. Succeeded and ShowsPublishCompletion judge that result afterwards.
 */
#include "core/commands/publish_command.h"

#include "core/base/text.h"
#include "core/catalog/publish_password.h"
#include "core/commands/generate_command.h"

namespace wareloom {

std::optional<PublishResult> RemotePublishCommand(const CommandContext& context, GeneratorImages& images,
                                                  const PublishRunners& runners, bool* open_preferences) {
  Ui& ui = context.ui;
  Catalog& catalog = context.catalog;
  // In autorun neither the question nor the generation happens here, and publishing goes straight
  // on to the preference checks.
  if (!context.autorun_running) {
    const Answer answer =
        ui.Ask({"Please be sure you are connected to the Internet before continuing.  Would you "
                "like to generate HTML before publishing this catalog?",
                "Generate HTML?", MessageIcon::kQuestion, MessageButtons::kYesNoCancel, Answer::kYes});
    if (answer == Answer::kCancel) return std::nullopt;
    if (answer == Answer::kYes) {
      // Both paths yield a cancel flag: the injected runner returns it, and the direct path reads
      // it from GenerateCommand's result. A true flag ends the command with nothing published.
      const bool cancelled = runners.generate
                                 ? runners.generate()
                                 : GenerateCommand(context, GenerationMode::kGenerate, images).result.cancelled;
      if (cancelled) return std::nullopt;
    }
  }
  const Preferences& p = catalog.preferences();
  if (!p.Bool("Preferences Set")) {
    const Answer answer = ui.Ask(
        {"Before you can publish HTML you must update the preferences for this catalog, would you like to display "
         "the catalog preferences now?",
         "Preferences Setup Required", MessageIcon::kNone, MessageButtons::kYesNo, Answer::kNo});
    // Both answers return nothing; the flag only tells the caller whether to open the preferences
    // dialog, and a null pointer drops that request.
    if (open_preferences != nullptr) *open_preferences = answer == Answer::kYes;
    return std::nullopt;
  }
  // The password may be in the secret store rather than in the record.
  const struct {
    std::string value;
    const char* text;
    const char* title;
  } required[] = {
      {p.Text("publish remote server"),
       "You must specifiy a remote FTP server prior to publishing this catalog, please check the catalog preferences.",
       "Remote Server Not Specified"},
      {p.Text("publish login name"),
       "You must specifiy an FTP account login name prior to publishing this catalog, please check the catalog "
       "preferences.",
       "Login Name Not Specified"},
      {PublishPassword(*context.platform.secrets, p),
       "You must specifiy an FTP account password prior to publishing this catalog, please check the catalog "
       "preferences.",
       "Password Not Specified"},
  };
  // The checks run as listed and only the first blank one is reported. With both the server and
  // the password blank, only "Remote Server Not Specified" appears. Text of blanks alone counts as
  // blank.
  for (const auto& check : required) {
    if (Trim(check.value).empty()) {
      ui.Ask({check.text, check.title, MessageIcon::kWarning, MessageButtons::kOk, Answer::kOk});
      return std::nullopt;
    }
  }
  // A blank path is only a warning: Yes (the default) goes on to publish into the login directory,
  // and only No stops.
  if (Trim(p.Text("publish path to catalog html")).empty()) {
    const Answer answer =
        ui.Ask({"You have not specified a path on the remote server to place the HTML document for this catalog. If "
                "you continue, all web documents will be placed in the default login directory - this is not "
                "recommended.  Are you sure you wish to do this?",
                "Remote Server Path Not Specified", MessageIcon::kNone, MessageButtons::kYesNo, Answer::kYes});
    if (answer == Answer::kNo) return std::nullopt;
  }
  PublishContext run{
      catalog, context.log, ui, context.clock, context.platform, context.program_directory, context.autorun_running};
  // The context is moved into whichever runner is used; it is not used after this.
  if (runners.publish) return runners.publish(std::move(run));
  return Publisher(std::move(run)).RunAll();
}

// Nothing (the command stopped early), a cancelled run and a run with any recorded error all count
// as not done.
bool Succeeded(const std::optional<PublishResult>& published) {
  return published && !published->cancelled && published->errors.empty();
}

// The dialog needs all three: not in autorun, not cancelled, and the publish reminder setting on.
bool ShowsPublishCompletion(bool autorun_running, const PublishResult& result, const Settings& settings) {
  return !autorun_running && !result.cancelled && settings.publish_remind;
}

}  // namespace wareloom
