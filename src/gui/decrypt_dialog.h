// "Decrypt Information": the merchant pastes the shifted billing information of
// an order mail and gets the readable text, which can go back to the clipboard.
#ifndef WARELOOM_GUI_DECRYPT_DIALOG_H_
#define WARELOOM_GUI_DECRYPT_DIALOG_H_

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "core/billing/decoder.h"
#include "core/ui/ui.h"

namespace wareloom {

class DecryptDialog : public QDialog {
 public:
  // `schedules`: the open catalog's shift schedule and the settings' one
  // (BillingShiftSchedule), for mails from before catalogs had their own.
  DecryptDialog(OpenPgp& openpgp, BillingSchedules schedules, Ui& ui, QWidget* parent);

  QPlainTextEdit* input() const { return input_; }
  QPlainTextEdit* result() const { return result_; }
  QPushButton* paste_button() const { return paste_; }
  QPushButton* decrypt_button() const { return decrypt_; }
  QPushButton* copy_button() const { return copy_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Paste();
  void Decrypt();
  void Copy();
  void FollowTexts();

  OpenPgp& openpgp_;
  BillingSchedules schedules_;
  Ui& ui_;
  QPlainTextEdit* input_;
  QPlainTextEdit* result_;
  QPushButton* paste_;
  QPushButton* decrypt_;
  QPushButton* copy_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_DECRYPT_DIALOG_H_
