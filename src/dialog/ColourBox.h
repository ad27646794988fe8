#pragma once

// The background-colour box: the named colours with a swatch each, and a "Custom" entry first
// that holds any other value (as read from the settings, or picked with the colour chooser).

#include <QComboBox>

namespace imagesaver {

class TColourBox : public QComboBox {
public:
    explicit TColourBox(QWidget* parent = nullptr);

    // Selects the named colour of this value, else makes it the custom entry's value.
    void SetColour(int value);
    // The selected colour as a settings value (0x00BBGGRR).
    int Colour() const;

    static constexpr int kCustomIndex = 0;

private:
    void SetCustomColour(int value);
    void PickCustomColour();
};

} // namespace imagesaver
