#pragma once

// The settings dialog's decisions, kept apart from the widgets so they are tested without a
// display: what the controls show when the dialog opens, which exit-condition boxes are usable,
// what OK copies back into the settings, and how the banner links are labelled and opened.

#include "settings/Settings.h"

#include <string>
#include <string_view>

namespace imagesaver {

// The state of the dialog's editable controls. A choice of -1 means no radio button is selected.
struct TDialogValues {
    int ImageSizeChoice = -1;     // 0 Optimization, 1 Original Size, 2 Stretch to Screen
    int ImageSequenceChoice = -1; // 0 In Order, 1 Shuffle, 2 Intelligent Random
    int BackgroundColor = 0;      // 0x00BBGGRR, kept as read (custom values included)
    int ImageInterval = 3;        // seconds, 1 to 1000
    int EffectSpeed = 3;          // 1 to 5
    bool PlayMusicEnabled = false;
    bool PlayMusicTicked = false;
    bool CaptionEnabled = false;
    bool CaptionTicked = false;
    bool MouseMove = false;
    bool MousePress = false;
    bool KeyboardPress = false;
    bool ShowCursor = false;
    bool OnlyEscKeyExit = false;
};

inline constexpr int kMinImageInterval = 1;
inline constexpr int kMaxImageInterval = 1000;
inline constexpr int kMinEffectSpeed = 1;
inline constexpr int kMaxEffectSpeed = 5;

// What the controls show for these settings. The music box is usable only with a non-empty
// Music list, the caption box only when captions have a position; an unusable box is unticked.
// Values outside a spin edit's range are brought into it, as the spin edit would.
TDialogValues InitialDialogValues(const TSettings& settings);

// The three exit events can be chosen only while neither the cursor box nor the Esc-only box is
// ticked. Disabling keeps their ticks.
bool ExitEventChecksEnabled(bool showCursor, bool onlyEscKeyExit);

// OK: copies the controls into the settings. An Image Size with no selected button keeps its
// value; an Image Sequence with none selected becomes 2. Every box is copied as ticked, enabled
// or not.
void ApplyDialogValues(const TDialogValues& values, TSettings& settings);

// The banner's text links. Texts are the settings' bytes; hints are what a click opens.
struct TLinkLabels {
    std::string WebsiteText;
    std::string WebsiteHint;
    std::string AuthorText;
    std::string AuthorHint;       // "mailto:..." when the author name is a mail link
    bool AuthorIsLink = false;    // both web site and e-mail are set
    bool AuthorMovesDown = false; // neither is set: the author takes the web site's line
};
TLinkLabels PlanLinkLabels(const TSettings& settings);

// The address a click may hand to the desktop, or empty when it must not be opened: only
// http, https and mailto addresses (scheme in any letter case) are opened, since the settings
// file comes from the saver's author and is outside input. A bare "www." host gets "http://";
// a mail address that asks for attachments is refused.
std::string OpenableLink(std::string_view address);

} // namespace imagesaver
