/*
 * Carries out the Image menu commands for the current item through the WindowHost: import from a
 * file, the clipboard or a drop, scan, export and delete, and also choosing a scanner and showing
 * the image properties tool window. Commands that change the catalog run through host_.run_edit.
 * Import, paste and scan first need a current item and confirmation before an existing picture is
 * replaced. The properties window is made on first use and afterwards only shown and hidden.
 * properties_open_ records that the user wants it open, which is separate from whether it is
 * visible while other windows have the focus, and its place is kept in the settings.
 */
#include "gui/picture_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QScreen>

#include "core/app/catalog_commands.h"
#include "core/commands/guard.h"
#include "core/editor/image_acquire.h"
#include "core/editor/item_images.h"
#include "gui/catalog_file_commands.h"
#include "gui/image_properties_window.h"
#include "gui/picture_area.h"
#include "gui/scan_progress_dialog.h"
#include "gui/scanner_source_dialog.h"
#include "gui/wait_cursor.h"

namespace wareloom {

PictureCommands::PictureCommands(WindowHost host, QAction* properties_action)
    : host_(std::move(host)), properties_action_(properties_action) {}

void PictureCommands::Import() {
  // Nothing happens without a current item, or when the user declines to replace its picture.
  if (host_.model.current_row() == nullptr || !ConfirmReplaceImage(*host_.app.catalog(), host_.ui, host_.model.state()))
    return;
  QFileDialog dialog(host_.window, "Import Image File",
                     Q(DialogFolder(host_.app.files(), host_.app.settings(), DocumentsFolder())),
                     "Image Files (*.bmp *.jpg *.tif *.pcx *.png *.gif);;JPEG (*.jpg);;TIFF (*.tif);;Bitmap "
                     "(*.bmp);;GIF (*.gif)");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // photo.jpg and PHOTO.JPG alike.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The chosen file's folder is remembered as the starting folder for later file dialogs.
  RememberDialogFolder(host_.app.settings(), S(dialog.selectedFiles().front()));
  ImportFile(S(dialog.selectedFiles().front()));
}

void PictureCommands::ImportFile(const std::string& path) {
  // The wait cursor lasts until run_edit returns, because it lives to the end of the function.
  const WaitCursor wait;
  host_.run_edit(
      [&] { return ImportItemImage(host_.app.files(), *host_.app.catalog(), host_.ui, host_.model.state(), path); });
}

// A paste and a drop share one path; the clipboard is read only at the moment Paste runs.
void PictureCommands::Paste() { ImportMimeData(QApplication::clipboard()->mimeData()); }

void PictureCommands::ImportMimeData(const QMimeData* data) {
  if (host_.model.current_row() == nullptr) return;
  // What is needed is taken at once: the data may go (the clipboard changes)
  // while the replace question is open.
  const std::optional<IncomingPicture> picture = IncomingPictureOf(data);
  if (!picture) {
    Tell(host_.ui, "There is no picture to paste: copy a picture or a picture file first.", "Paste Image");
    return;
  }
  if (!ConfirmReplaceImage(*host_.app.catalog(), host_.ui, host_.model.state())) return;
  // A file path is preferred and goes through the same import as the file dialog, which sets its
  // own wait cursor.
  if (!picture->path.empty()) {
    ImportFile(picture->path);
    return;
  }
  const WaitCursor wait;
  // Otherwise the PNG bytes taken from the data are stored directly.
  host_.run_edit(
      [&] { return ImportItemImageBytes(*host_.app.catalog(), host_.ui, host_.model.state(), picture->png); });
}

void PictureCommands::SelectScanner() {
  // Listing the sources can take a while, so the wait cursor covers only that call and is gone
  // before any message or dialog appears.
  const ScannerSources sources = [this] {
    const WaitCursor wait;
    return ListScannerSources(*host_.app.platform().scanner);
  }();
  if (sources.error) {
    host_.ui.Ask(*sources.error);
    return;
  }
  // An empty list with no error shows nothing at all.
  if (sources.devices.empty()) return;
  ScannerSourceDialog dialog(sources.devices, host_.app.settings().scanner_device, host_.window);
  if (dialog.exec() != QDialog::Accepted) return;
  // The choice is saved to the settings file at once; if the save fails, the failure is shown and
  // the choice is still kept in memory.
  host_.app.settings().scanner_device = dialog.chosen();
  if (const auto failure = SaveSettingsOrTell(host_.app.files(), host_.app.settings_path(), host_.app.settings()))
    host_.ui.Ask(*failure);
}

void PictureCommands::Scan() {
  if (host_.model.current_row() == nullptr || !ConfirmReplaceImage(*host_.app.catalog(), host_.ui, host_.model.state()))
    return;
  // What was typed into the item's boxes is kept: the tabs are filled again after the scan.
  if (!host_.store_current_item()) return;
  // The device name is copied into the scan callback, which the progress dialog runs.
  const std::string device = host_.app.settings().scanner_device;
  Scanner& scanner = *host_.app.platform().scanner;
  ScanProgressDialog progress(
      [device, &scanner](const ScanProgress& report) { return ScanItemImage(scanner, device, report); }, host_.window);
  const ScanResult scan = progress.Execute();
  const AcquireOutcome outcome = [&] {
    const WaitCursor wait;
    // StoreScannedImage gets every scan result and decides from it whether anything is stored and
    // what to tell the user.
    return StoreScannedImage(*host_.app.catalog(), host_.model.state().item_counter, scan);
  }();
  if (outcome.message) host_.ui.Ask(*outcome.message);
  // Only a stored picture makes the item details load again and the window refresh, which fills
  // the tabs stored above back in.
  if (outcome.result == AcquireResult::kStored) {
    host_.model.RequestItemDetails();
    host_.refresh();
  }
}

void PictureCommands::Export() {
  // Export needs a current item that has a picture.
  if (host_.model.current_row() == nullptr || !ItemHasPicture(*host_.model.current_row())) return;
  QFileDialog dialog(host_.window, "Export Image",
                     Q(DialogFolder(host_.app.files(), host_.app.settings(), DocumentsFolder())),
                     "JPEG Images (*.jpg)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the command asks itself
  // The suggested file name is built from the item counter.
  dialog.selectFile(Q(ExportImageName(host_.model.state().item_counter)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // ExportImagePath turns the chosen name into the path that is used, and the remembered folder
  // follows that final path.
  const std::string path = ExportImagePath(S(dialog.selectedFiles().front()));
  RememberDialogFolder(host_.app.settings(), path);
  ExportItemImage(host_.app.files(), *host_.app.catalog(), host_.ui, host_.model.state(), path);
}

void PictureCommands::Delete() {
  host_.run_edit([this] { return DeleteItemImage(*host_.app.catalog(), host_.ui, host_.model.state()); });
}

void PictureCommands::ToggleProperties() {
  if (properties_open_) {
    CloseProperties();
  } else {
    OpenProperties();
  }
}

void PictureCommands::OpenProperties() {
  // The window is made once and kept. Its close callback records the place and unticks the menu
  // action, as CloseProperties does, but without hiding the window again.
  if (properties_ == nullptr) {
    properties_ = new ImagePropertiesWindow(host_.window);
    properties_->closed_by_user = [this] {
      RememberPropertiesPlace();
      properties_open_ = false;
      properties_action_->setChecked(false);
    };
  }
  const Settings& settings = host_.app.settings();
  // Sized before placing, so that centring uses its real size.
  properties_->adjustSize();
  // A saved place of 0,0 is taken as no saved place, so the window is centred on the main window's
  // screen, or on the primary screen when that is unknown.
  if (settings.image_properties_x == 0 && settings.image_properties_y == 0) {
    const QRect screen =
        (host_.window->screen() != nullptr ? host_.window->screen() : QApplication::primaryScreen())->geometry();
    // For example, on a 1920x1080 screen with centre (959,539), a 300x200 window with rect centre
    // (149,99) moves to (810,440).
    properties_->move(screen.center() - properties_->rect().center());
  } else {
    properties_->move(settings.image_properties_x, settings.image_properties_y);
  }
  properties_open_ = true;
  properties_action_->setChecked(true);
  properties_->show();
  // Filled after properties_open_ is set, because FillProperties does nothing while it is false.
  FillProperties();
}

void PictureCommands::CloseProperties() {
  if (properties_ == nullptr) return;
  // The place is read before properties_open_ is cleared; otherwise RememberPropertiesPlace would
  // skip it.
  RememberPropertiesPlace();
  properties_open_ = false;
  properties_action_->setChecked(false);
  properties_->hide();
}

void PictureCommands::RememberPropertiesPlace() {
  // A window hidden for another one keeps its place.
  if (properties_ == nullptr || !properties_open_) return;
  host_.app.settings().image_properties_x = properties_->x();
  host_.app.settings().image_properties_y = properties_->y();
}

void PictureCommands::FollowFocus(QWindow* focused) {
  if (properties_ == nullptr || !properties_open_) return;
  // The main window getting the focus while not minimised brings the tool window back. A null
  // focus, when the program itself has lost the focus, leaves it as it is.
  if (focused == host_.window->windowHandle() && !host_.window->isMinimized()) {
    properties_->show();
  } else if (focused != nullptr && focused != properties_->windowHandle()) {
    // Another window of the program has come up: the tool window stays
    // out of its way until this window is active again.
    properties_->hide();
  }
}

void PictureCommands::FillProperties() {
  // Skipped while the window is closed or no catalog is open; the last argument tells whether
  // there is a current item to describe.
  if (properties_ == nullptr || !properties_open_ || host_.app.catalog() == nullptr) return;
  properties_->Fill(ImagePropertiesFor(host_.app.files(), *host_.app.catalog(), host_.model.state(),
                                       host_.model.current_row() != nullptr, host_.app.program_directory()));
}

void PictureCommands::FollowMinimised(bool minimised) {
  // Minimising hides the tool window along with the main one and restoring shows it again, but
  // only while the user has it open.
  if (properties_ != nullptr && properties_open_) properties_->setVisible(!minimised);
}

}  // namespace wareloom
