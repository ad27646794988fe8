#pragma once

// The background-colour box: a "Custom…" command first, then the colour held by no name (when
// there is one) as a swatch with its value, then the named colours with a swatch each.
// Choosing "Custom…" asks the colour chooser, opened on the current colour: a colour picked
// there selects its named entry when it has a name, else becomes the unnamed entry; cancelling
// the chooser restores the previous choice.

#include <QComboBox>
#include <functional>
#include <optional>

namespace imagesaver {

class TColourBox : public QComboBox {
public:
    // Asks a person for a colour, starting from current (settings values, 0x00BBGGRR);
    // nothing when they cancel.
    using TChooser = std::function<std::optional<int>(int current)>;

    explicit TColourBox(QWidget* parent = nullptr);

    // Replaces the desktop's colour dialog, for tests.
    void SetChooser(TChooser chooser);

    // Selects the named colour of this value, else shows the value as the unnamed entry.
    void SetColour(int value);
    // The chosen colour as a settings value (0x00BBGGRR).
    int Colour() const { return FColour; }

    static constexpr int kCustomIndex = 0;
    // The text of a colour without a name: "#RRGGBB", or the whole value in hexadecimal when
    // it has a top byte (a system colour).
    static QString ValueText(int value);

private:
    void ChooseCustomColour();
    int UnnamedIndex() const;

    int FColour = 0;
    TChooser FChooser;
};

} // namespace imagesaver
