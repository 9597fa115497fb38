#ifndef WARELOOM_CORE_PREFERENCES_SHRINK_IMAGES_H_
#define WARELOOM_CORE_PREFERENCES_SHRINK_IMAGES_H_

#include "core/catalog/catalog.h"
#include "core/ui/ui.h"

namespace wareloom {

// "Resample all images?" after a lowered limit: every stored photo larger than
// the imported-image limits is scaled down and stored again, showing progress
// through `ui`; Cancel stops between photos, leaving the rest untouched.
// Returns the number of photos looked at.
int ShrinkStoredImages(Catalog& catalog, Ui& ui);

}  // namespace wareloom

#endif  // WARELOOM_CORE_PREFERENCES_SHRINK_IMAGES_H_
