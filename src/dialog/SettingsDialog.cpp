#include "dialog/SettingsDialog.h"

#include "dialog/DistributeConfigForm.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QProxyStyle>

namespace imagesaver {

namespace {

// Hints (the links' addresses, the banner's tip) come up after 100 ms rather than the
// desktop's usual delay, so a person sees where a link leads before clicking it.
class THintDelayStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 100;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

int RunSettingsDialog() {
    // The dialog is the only window of this run, so the application's style is ours to set.
    QApplication::setStyle(new THintDelayStyle);
    TDistributeConfigForm form(Settings);
    return form.exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace imagesaver
