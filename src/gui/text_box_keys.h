// Multi-line text boxes among other controls: Tab moves on to the next control
// as it does from every other box, instead of typing a tab character that the
// user then has to find and delete; Ctrl+Tab types one.
#ifndef WARELOOM_GUI_TEXT_BOX_KEYS_H_
#define WARELOOM_GUI_TEXT_BOX_KEYS_H_

#include <QPlainTextEdit>

namespace wareloom {

void TabMovesOn(QPlainTextEdit* box);

}  // namespace wareloom

#endif  // WARELOOM_GUI_TEXT_BOX_KEYS_H_
