/*
 * Makes Tab in a plain text box move the focus on, and gives Ctrl+Tab the typing of a tab
 * character through an event filter parented to the box, so the filter is deleted with it.
 */
#include "gui/text_box_keys.h"

#include <QKeyEvent>

namespace wareloom {

namespace {

class CtrlTabTypesTab : public QObject {
 public:
  explicit CtrlTabTypesTab(QPlainTextEdit* box) : QObject(box), box_(box) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Ctrl+Tab comes as a ShortcutOverride before its KeyPress, so both are caught.
    if (watched != box_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier) return false;
    // Claimed before a shortcut (a tab widget's next page) can take it.
    event->accept();
    // Only the KeyPress types the character, and a read-only box takes none; the override event is
    // just accepted.
    if (event->type() == QEvent::KeyPress && !box_->isReadOnly()) box_->insertPlainText("\t");
    return true;
  }

 private:
  QPlainTextEdit* box_;
};

}  // namespace

void TabMovesOn(QPlainTextEdit* box) {
  box->setTabChangesFocus(true);
  box->installEventFilter(new CtrlTabTypesTab(box));
}

}  // namespace wareloom
