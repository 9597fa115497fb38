/*
 * Points the Platform's seams at this object's own adapters, with secrets going through the
 * fallback store.
 */
#include "core/platform/platform.h"

namespace wareloom {

SystemPlatform::SystemPlatform()
    : platform_{&files_, &secrets_, &scanner_, &openpgp_, &random_, &clock_, &desktop_, &launcher_} {}

}  // namespace wareloom
