/*
 * A modal RunWindow for a publish run. Run routes the publish context's echo into a scrolling list
 * and runs a Publisher under a guard. It keeps the result, or, when the guard reports failure, a
 * result holding one error. Cancel sets the cancelled flag, and TellCloseRefused tells the user to
 * end the session before exiting.
 */
#include "gui/publish_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/commands/guard.h"
#include "core/ui/log.h"

namespace wareloom {

PublishWindow::PublishWindow(QtUi& ui, PublishContext context, const std::string& program_directory, QWidget* parent)
    : RunWindow(ui, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(ui),
      context_(std::move(context)) {
  setWindowTitle("Publish Catalog");
  setModal(true);
  auto* animation = new QLabel;
  animation->setAlignment(Qt::AlignCenter);
  // The animation is optional: a missing or unreadable file leaves the label out of the layout.
  const QPixmap clip(Q(program_directory + "aniftp.dat"));
  if (!clip.isNull()) animation->setPixmap(clip);
  list_ = new QListWidget;
  list_->setMinimumSize(520, 260);
  bar_ = new RunProgressBar(this);
  auto* cancel = new QPushButton("Cancel");
  connect(cancel, &QPushButton::clicked, this, [this] { set_cancelled(true); });
  auto* layout = new QVBoxLayout(this);
  if (!clip.isNull()) layout->addWidget(animation);
  layout->addWidget(list_);
  layout->addWidget(bar_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

void PublishWindow::Run() {
  // Clearing the flag first lets a run start even if an earlier one was cancelled.
  set_cancelled(false);
  LogEchoList lines;
  // `lines` is captured by reference and lives only for this call. When Add reports the list is
  // full, the first item is deleted before the new line is added, and the selection follows the
  // newest line.
  context_.echo = [this, &lines](const std::string& line) {
    if (lines.Add(line)) delete list_->takeItem(0);  // the oldest line gives way
    list_->addItem(Q(line));
    list_->setCurrentRow(list_->count() - 1);
  };
  Publisher publisher(context_);
  // A false return means the run did not finish, so the result is replaced with an empty one
  // carrying a single error.
  if (!RunGuarded(ui_, &context_.log, [&] { result_ = publisher.RunAll(); })) {
    // The run ended half-way: the log must not echo into this window any more.
    context_.log.set_echo(nullptr);
    result_ = PublishResult{};
    result_->errors.push_back("The publish run stopped on an unexpected error.");
  }
}

void PublishWindow::TellCloseRefused(QWidget* asking) {
  // Only an OK button is offered, so the box informs rather than asks, and its answer is not used.
  QMessageBox::question(
      asking, "Cancel session",
      "There is an FTP session currently active please cancel this session before exiting the program",
      QMessageBox::StandardButtons(QMessageBox::Ok));
}

}  // namespace wareloom
