/*
 * Builds the modal generation window on RunWindow: a progress bar, one status line and a centred
 * Cancel button. The title says whether the run is a preview.
 */
#include "gui/generation_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/base/text.h"

namespace wareloom {

// CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops its close button.
GenerationDialog::GenerationDialog(bool preview, QtUi& ui, std::function<bool()> run, QWidget* parent)
    : RunWindow(ui, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), run_(std::move(run)) {
  setWindowTitle(preview ? "Generating HTML Catalog Preview" : "Generating HTML Catalog");
  setModal(true);
  status_ = new QLabel("Preparing to generate HTML, please wait...");
  status_->setMinimumWidth(380);
  bar_ = new RunProgressBar(this);
  cancel_ = new QPushButton("Cancel");
  // Cancel only sets the cancelled flag; it neither stops nor closes anything here.
  connect(cancel_, &QPushButton::clicked, this, [this] { set_cancelled(true); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);
}

void GenerationDialog::ShowStatus(const QString& text) {
  // The run doubles every "&" for labels that read one as a mnemonic; this one shows it as it is.
  status_->setText(Q(StripAmpersands(S(text))));
}

void GenerationDialog::AfterRun() {
  // Passes the value run_ returned in Run.
  if (after_run) after_run(run_cancelled_);
}

}  // namespace wareloom
