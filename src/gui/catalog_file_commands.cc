/*
 * Runs the File menu's catalog commands through the Host the main window supplies. Each command
 * first picks a file with ChooseCatalogFile, or asks for confirmation, then stores the pending
 * item edits. Only after both steps succeed does it pass a closure to host_.replace, so a command
 * that stops early leaves the open catalog untouched. ImportProvider instead runs the import in
 * place, under a wait cursor.
 */
#include "gui/catalog_file_commands.h"

#include <QFileDialog>
#include <QStandardPaths>

#include "core/base/paths.h"
#include "core/catalog/provider_import.h"
#include "gui/compact_dialog.h"
#include "gui/status_window.h"
#include "gui/wait_cursor.h"

namespace wareloom {

std::string DocumentsFolder() { return S(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)); }

std::optional<std::string> CatalogFileCommands::ChooseCatalogFile(CatalogFileCommand command) {
  const CatalogFileDialog spec = CatalogFileDialogFor(host_.app, command, DocumentsFolder());
  // The dialog reopens whenever the rules do not say kProceed for the chosen path; only Cancel or
  // an accepted path leaves the loop.
  for (;;) {
    QFileDialog dialog(host_.window, Q(spec.title), Q(spec.directory), "Wareloom Files (*.qwl)");
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(spec.existing_only ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // the commands ask themselves
    // A name typed without ".qwl" gets it from the command, not from a dialog
    // that would add it only on some desktops.
    dialog.setDefaultSuffix(QString());
    dialog.setLabelText(QFileDialog::Accept,
                        spec.save ? (command == CatalogFileCommand::kNew ? "Create" : "Save") : "Open");
    if (!spec.initial_name.empty()) dialog.selectFile(Q(spec.initial_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // ChosenCatalogPath applies the command's handling of the typed name, since the dialog adds no
    // suffix.
    const std::string chosen = ChosenCatalogPath(command, S(dialog.selectedFiles().front()));
    if (CheckChosenCatalogFile(host_.app, command, chosen) == PathChoice::kProceed) {
      // The folder is remembered only for a path the rules accepted.
      RememberDialogFolder(host_.app.settings(), chosen);
      return chosen;
    }
  }
}

void CatalogFileCommands::New() {
  const auto chosen = ChooseCatalogFile(CatalogFileCommand::kNew);
  if (!chosen) return;
  // Edits are stored only after a file was chosen, so a cancelled dialog returns before touching
  // them.
  if (!host_.store_current_item()) return;
  // The path is copied into the closure, so it does not depend on the local chosen.
  host_.replace([&app = host_.app, path = *chosen] { return NewCatalog(app, path); });
}

void CatalogFileCommands::Open() {
  const auto chosen = ChooseCatalogFile(CatalogFileCommand::kOpen);
  // Choosing the catalog that is already open does nothing.
  if (!chosen || IsOpenCatalog(host_.app, *chosen)) return;
  if (!host_.store_current_item()) return;
  host_.replace([&app = host_.app, path = *chosen] { return OpenOtherCatalog(app, path); });
}

void CatalogFileCommands::SaveAs() {
  const auto chosen = ChooseCatalogFile(CatalogFileCommand::kSaveAs);
  if (!chosen) return;
  if (!host_.store_current_item()) return;
  host_.replace([&app = host_.app, path = *chosen] { return SaveCatalogAs(app, path); });
}

void CatalogFileCommands::BackupRestore(bool backup) {
  if (!ConfirmCompact(backup ? kBackupExplanation : kRestoreExplanation, host_.window)) return;
  if (!host_.store_current_item()) return;
  host_.replace([&app = host_.app, &ui = host_.ui, backup] {
    // Stays empty unless the status window runs the work, and is returned as the replace outcome.
    std::optional<int> exit_status;
    StatusWindow status(backup ? "Backup Catalog" : "Restore Catalog", ui,
                        [&] { exit_status = backup ? BackupCatalog(app) : RestoreCatalog(app); });
    status.Execute();
    return exit_status;
  });
}

void CatalogFileCommands::ImportProvider() {
  const QString path = QFileDialog::getOpenFileName(
      host_.window, "Import", Q(DialogFolder(host_.app.files(), host_.app.settings(), DocumentsFolder())),
      "Wareloom Config Files (*.wlc)");
  // A cancelled dialog gives an empty path, which leaves the remembered folder as it was.
  if (!path.isEmpty()) RememberDialogFolder(host_.app.settings(), S(path));
  // The import also runs after Cancel: it marks the item pages for rewriting
  // whatever the outcome.
  const WaitCursor wait;
  ImportProviderConfiguration(host_.app.files(), *host_.app.platform().secrets, S(path), *host_.app.catalog(),
                              host_.ui);
}

}  // namespace wareloom
