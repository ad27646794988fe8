#include "dialog/SettingsDialog.h"

#include "dialog/DistributeConfigForm.h"
#include "settings/Settings.h"

namespace imagesaver {

int RunSettingsDialog() {
    TDistributeConfigForm form(Settings);
    return form.exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace imagesaver
