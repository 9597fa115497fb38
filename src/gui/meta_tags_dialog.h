// "Meta Tag": the description and keywords put into the head of every
// generated page.
#ifndef WARELOOM_GUI_META_TAGS_DIALOG_H_
#define WARELOOM_GUI_META_TAGS_DIALOG_H_

#include <QLineEdit>
#include <QPlainTextEdit>

#include "gui/preferences_sub_dialog.h"

namespace wareloom {

class MetaTagsDialog : public PreferencesSubDialog {
 public:
  MetaTagsDialog(PreferencesDraft& draft, Ui& ui, QWidget* parent);

  QPlainTextEdit* description() const { return description_; }
  QLineEdit* keywords() const { return keywords_; }

 protected:
  void Write(PreferencesDraft& entered) const override;
  std::optional<Refusal> Check(PreferencesDraft& entered, const Answers& answers) override;

 private:
  QPlainTextEdit* description_;
  QLineEdit* keywords_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_META_TAGS_DIALOG_H_
