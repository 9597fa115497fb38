/*
 * Lists the catalog's global options, whose Add, Rename and Delete buttons each run a core command
 * through run_. Fill then rebuilds the list from the catalog. A command's result can name an
 * option in select_, which the next Fill selects once and then clears; otherwise the first row is
 * selected.
 */
#include "gui/global_options_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/editor/options.h"
#include "core/ui/help_topics.h"
#include "gui/guarded_connect.h"
#include "gui/name_dialog.h"
#include "gui/qt_ui.h"

namespace wareloom {

GlobalOptionsDialog::GlobalOptionsDialog(Catalog& catalog, Ui& ui, Runner run, QWidget* parent)
    : QDialog(parent), catalog_(catalog), ui_(ui), run_(std::move(run)) {
  setWindowTitle("Product Options");
  SetHelpContext(this, kHelpOptions);
  auto* note = new QLabel(
      "Use this form to maintain the available product options listed below. You may add an unlimited number of "
      "options, delete options, or rename options.");
  note->setWordWrap(true);
  list_ = new QListWidget;
  list_->setAccessibleName("Product options");
  note->setBuddy(list_);
  add_ = new QPushButton("Add");
  delete_ = new QPushButton("Delete");
  rename_ = new QPushButton("Rename");
  auto* done = new QPushButton("&Done");
  auto* help = new QPushButton("Help");
  GuardedConnect(add_, &QPushButton::clicked, this, ui_, nullptr, [this] { Add(); });
  GuardedConnect(delete_, &QPushButton::clicked, this, ui_, nullptr, [this] { Delete(); });
  GuardedConnect(rename_, &QPushButton::clicked, this, ui_, nullptr, [this] { Rename(); });
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(help, &QPushButton::clicked, this, [] { OpenHelp(kHelpOptions); });
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {add_, delete_, rename_, done, help}) buttons->addWidget(button);
  buttons->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addLayout(row);
  Fill();
}

std::string GlobalOptionsDialog::Selected() const {
  // Empty when nothing is selected, which makes Rename and Delete do nothing.
  return list_->currentItem() == nullptr ? "" : S(list_->currentItem()->text());
}

void GlobalOptionsDialog::Fill() {
  list_->clear();
  for (const std::string& name : GlobalOptions(catalog_)) list_->addItem(Q(name));
  // An empty list disables the list, Delete and Rename; Add stays enabled.
  const bool any = list_->count() > 0;
  list_->setEnabled(any);
  delete_->setEnabled(any);
  rename_->setEnabled(any);
  if (any) {
    // Example: renaming "Size" to "Sizes" leaves "Sizes" in select_, so that row is selected; an
    // empty or missing name falls back to row 0.
    const auto found = list_->findItems(Q(select_), Qt::MatchExactly);
    list_->setCurrentItem(found.isEmpty() ? list_->item(0) : found.front());
  }
  select_.clear();
}

void GlobalOptionsDialog::Add() {
  NameDialog dialog(
      "Add New Option", "Enter the new name and press OK..", "",
      [this](const std::string& text) {
        const EditResult result = run_([&] { return AddGlobalOption(catalog_, ui_, text); });
        if (result.select_global_option) select_ = *result.select_global_option;
        return result;
      },
      this);
  // The list is refilled only when the dialog was accepted.
  if (dialog.exec() == QDialog::Accepted) Fill();
}

void GlobalOptionsDialog::Rename() {
  const std::string selected = Selected();
  if (selected.empty()) return;
  NameDialog dialog(
      "Rename Option", "Please enter the new name.", selected,
      [this, selected](const std::string& text) {
        const EditResult result = run_([&] { return RenameGlobalOption(catalog_, ui_, selected, text); });
        if (result.select_global_option) select_ = *result.select_global_option;
        return result;
      },
      this);
  if (dialog.exec() == QDialog::Accepted) Fill();
}

void GlobalOptionsDialog::Delete() {
  const std::string selected = Selected();
  if (selected.empty()) return;
  // Refills only when the result's close flag is set.
  if (run_([&] { return DeleteGlobalOption(catalog_, ui_, selected); }).close) Fill();
}

}  // namespace wareloom
