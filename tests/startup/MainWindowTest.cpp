/*
 * Checks ChooseMainWindow for every run mode with the static-preview flag off and on. Only preview
 * mode looks at the flag, switching between TPreviewForm and TCommercePreviewForm, and password
 * change opens no window.
 */
#include "startup/MainWindow.h"

#include <gtest/gtest.h>

namespace imagesaver {
namespace {

TEST(MainWindow, OneWindowPerRunMode) {
    struct Case {
        TRunMode mode;
        bool staticPreviewUsable;
        TMainWindow expected;
    };
    const Case cases[] = {
        {rmSettings, false, TMainWindow::TDistributeConfigForm},
        {rmSettings, true, TMainWindow::TDistributeConfigForm},
        {rmFullScreen, false, TMainWindow::TFullscreenForm},
        {rmFullScreen, true, TMainWindow::TFullscreenForm},
        {rmPreview, false, TMainWindow::TPreviewForm},
        {rmPreview, true, TMainWindow::TCommercePreviewForm},
        {rmChangePassword, false, TMainWindow::None},
        {rmChangePassword, true, TMainWindow::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseMainWindow(c.mode, c.staticPreviewUsable), c.expected)
            << RunModeName(c.mode) << " " << c.staticPreviewUsable;
    }
}

} // namespace
} // namespace imagesaver
