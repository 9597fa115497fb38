// Waiting without freezing the window, and handing documents to the desktop.
#ifndef WARELOOM_CORE_UI_SYSTEM_H_
#define WARELOOM_CORE_UI_SYSTEM_H_

#include "core/platform/clock.h"
#include "core/platform/desktop.h"
#include "core/ui/ui.h"

namespace wareloom {

// Lets `seconds` pass on the clock while yielding to the user interface, at
// least once (so 0 yields once). Counts from the time of day, carrying over
// midnight: a 3-second wait begun at 23:59:59 ends at 00:00:02.
void WaitSeconds(float seconds, Ui& ui, Clock& clock);

// Asks the desktop to open a file, document or web address with its default
// action and waits (a few seconds at most) until it is known whether that
// worked. Returns 0 when the target was handed over, else a failure code.
int OpenDocument(Desktop& desktop, const std::string& target, const std::string& working_directory);

// The message for a page or address the desktop could not open, so that the
// user can open it by hand.
Message OpenFailedMessage(const std::string& target);

}  // namespace wareloom

#endif  // WARELOOM_CORE_UI_SYSTEM_H_
