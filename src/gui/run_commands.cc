/*
 * Runs Generate, Preview and Remote Publish for the main window. Generation runs in a
 * `GenerationDialog` when the preferences allow; otherwise the command is called directly so it
 * can refuse, and a refusal may open the catalog preferences. Remote publishing hands the core
 * command callbacks that generate first and then run the publisher in a `PublishWindow`. While
 * that window exists, `publish_window_` points to it, so closing the program can be refused. After
 * a run the item list is requested again, and a finished generation leaves a completion line with
 * a storefront link in the status bar.
 */
#include "gui/run_commands.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/commands/guard.h"
#include "core/commands/publish_command.h"
#include "core/editor/main_window_rules.h"
#include "gui/generation_dialog.h"
#include "gui/preview_notice.h"
#include "gui/publish_complete_dialog.h"

namespace wareloom {

RunCommands::RunCommands(WindowHost host, std::function<void()> catalog_preferences)
    : host_(std::move(host)),
      catalog_preferences_(std::move(catalog_preferences)),
      images_(host_.app.platform(), host_.app.program_directory()) {}

bool RunCommands::RefuseClose() const {
  // Refusal is possible only while a publish window exists; it tells the user why itself.
  return publish_window_ != nullptr && publish_window_->RefuseClose(host_.window);
}

GenerateCommandResult RunCommands::GenerateHtml(GenerationMode mode) {
  // Only Generate stores the item being edited first. If that fails, the result is marked
  // cancelled, so a publish waiting on the generation stops too.
  if (mode == GenerationMode::kGenerate && !host_.store_current_item()) {
    GenerateCommandResult held;
    held.result.cancelled = true;  // as far as a publish waiting on it is concerned
    return held;
  }
  Catalog& catalog = *host_.app.catalog();
  // When the preferences rule out the dialog, the command runs directly, and a refusal may ask to
  // open the preferences.
  if (!GenerationRunsInDialog(catalog.preferences())) {
    const GenerateCommandResult refused = GenerateCommand(ContextOf(host_.app), mode, images_);
    if (refused.open_preferences) catalog_preferences_();
    return refused;
  }
  const bool preview = mode == GenerationMode::kPreview;
  const std::string html_file = catalog.preferences().Text("HTML File");
  GenerateCommandResult command;
  // The run callback returns true for "cancelled". `command` is captured by reference and filled
  // during the run, then read after the dialog closes.
  GenerationDialog dialog(
      preview, host_.ui,
      [this, mode, &command] {
        // A failure the run could not handle itself ends it like a Cancel.
        if (!RunGuarded(host_.ui, &host_.app.log(),
                        [&] { command = GenerateCommand(ContextOf(host_.app), mode, images_); }))
          return true;
        return command.result.cancelled;
      },
      host_.window);
  // The preview notice appears only after a preview that was not cancelled, over the dialog.
  dialog.after_run = [&](bool cancelled) {
    if (preview && !cancelled) ShowPreviewNotice(html_file, &dialog);
  };
  dialog.Execute();
  // The preview file is removed after the dialog closes, whether or not the preview finished.
  if (preview) RemovePreview(*host_.app.platform().files, html_file);
  // The completion line is shown only for a Generate that started and finished.
  if (!preview && command.started && command.result.finished()) ShowCompletion(command.result, html_file);
  // The run clears the items' flags: read the list again, keeping the item.
  // What was typed before a preview is still pending: the refresh stores it
  // before it reads the list.
  host_.model.RequestItemsKeepingItem();
  return command;
}

void RunCommands::ShowCompletion(const GenerationResult& result, const std::string& html_file) {
  auto* main = qobject_cast<QMainWindow*>(host_.window);
  // Only a main window has the status bar used here; other hosts get no completion line.
  if (main == nullptr) return;
  // The label is created once and reused; its slot reads `storefront_`, so each later call only
  // has to update that field.
  if (completion_ == nullptr) {
    // Beside the five panels, which a temporary message would hide.
    completion_ = new QLabel;
    completion_->setObjectName("generationCompletion");
    completion_->setTextFormat(Qt::RichText);
    completion_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The link's href is not read; any click opens the current `storefront_`, with its directory
    // as the working directory.
    QObject::connect(completion_, &QLabel::linkActivated, completion_,
                     [this] { OpenWithDesktop(storefront_, WithTrailingSlash(DirectoryPart(storefront_))); });
    main->statusBar()->addPermanentWidget(completion_);
  }
  storefront_ = Trim(html_file);
  // The result text is HTML-escaped so its characters stay plain text beside the link markup.
  completion_->setText(Q(GenerationCompletionText(result)).toHtmlEscaped() +
                       " &nbsp;<a href=\"storefront\">Open storefront</a>");
  completion_->setToolTip(Q(storefront_));
}

void RunCommands::RemotePublish() {
  if (!host_.store_current_item()) return;
  PublishRunners runners;
  // Returns true when generation was cancelled, which tells the publish command to stop.
  runners.generate = [this] { return GenerateHtml(GenerationMode::kGenerate).result.cancelled; };
  runners.publish = [this](PublishContext context) { return PublishInWindow(std::move(context)); };
  bool open_preferences = false;
  const auto result = RemotePublishCommand(ContextOf(host_.app), images_, runners, &open_preferences);
  if (open_preferences) catalog_preferences_();
  // The completion dialog appears only when a result came back and `ShowsPublishCompletion` allows
  // it for the autorun state and settings.
  if (result && ShowsPublishCompletion(host_.app.autorun.running, *result, host_.app.settings())) {
    ShowPublishComplete(host_.app.settings(), static_cast<int>(result->errors.size()),
                        PublishedCatalogAddress(host_.app.catalog()->preferences()), host_.window);
  }
  // Refreshes whether or not publishing ran.
  host_.refresh();
}

PublishResult RunCommands::PublishInWindow(PublishContext context) {
  // The window lives on the stack; `publish_window_` points to it only for the length of this
  // call.
  PublishWindow window(host_.ui, std::move(context), host_.app.program_directory(), host_.window);
  // Closing the program is refused while the window's run is in progress.
  publish_window_ = &window;
  // The destructor clears `publish_window_` even when `Execute` rethrows a run failure, so it
  // never points at a destroyed window.
  struct Forget {
    ~Forget() { window = nullptr; }
    PublishWindow*& window;
  } forget{publish_window_};
  window.Execute();
  // A run that left no result yields a default-constructed `PublishResult`.
  return window.result().value_or(PublishResult{});
}

}  // namespace wareloom
