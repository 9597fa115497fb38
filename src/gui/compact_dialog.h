// "Compact Database": the explanation before Backup and Restore.
#ifndef WARELOOM_GUI_COMPACT_DIALOG_H_
#define WARELOOM_GUI_COMPACT_DIALOG_H_

#include <QWidget>
#include <string_view>

namespace wareloom {

// Shows `explanation`; true when the user chose OK, false on Cancel.
bool ConfirmCompact(std::string_view explanation, QWidget* parent);

}  // namespace wareloom

#endif  // WARELOOM_GUI_COMPACT_DIALOG_H_
