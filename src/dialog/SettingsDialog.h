#pragma once

// The settings dialog's entry point for the front end.

namespace imagesaver {

// Shows the settings dialog modally over the global Settings (already read) and returns once it
// is closed: 1 when OK saved the settings, 0 when it was cancelled. Needs a QApplication.
int RunSettingsDialog();

} // namespace imagesaver
