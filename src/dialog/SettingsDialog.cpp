#include "dialog/SettingsDialog.h"

namespace imagesaver {

int RunSettingsDialog() {
    return 0;
}

} // namespace imagesaver
