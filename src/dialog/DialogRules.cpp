/*
 * Moves values between the saved settings and the settings dialog, and vets the links the dialog
 * shows. InitialDialogValues clamps the numbers into the dialog's ranges and leaves a radio group
 * unselected for an unknown choice. ApplyDialogValues writes the dialog back, keeping the old
 * image size when no size button is chosen. PlanLinkLabels decides what the author and website
 * labels show and where they point. OpenableLink turns an address into one that may be opened, or
 * an empty string.
 */
#include "dialog/DialogRules.h"

#include "platform/TextUtilities.h"

#include <algorithm>

namespace imagesaver {

namespace {

// Radio groups select one button for 0, 1 or 2 and none for anything else.
int RadioChoice(int value) {
    // Example: a saved 3 gives -1, and the group shows no button checked.
    return value >= 0 && value <= 2 ? value : -1;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text is not refused.
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

TDialogValues InitialDialogValues(const TSettings& settings) {
    TDialogValues values;
    values.ImageSizeChoice = RadioChoice(settings.ImageSize);
    values.ImageSequenceChoice = RadioChoice(settings.ImageSequence);
    values.BackgroundColor = settings.BackgroundColor;
    // A saved interval outside the range shows as the nearest bound.
    values.ImageInterval = std::clamp(settings.ImageInterval, kMinImageInterval, kMaxImageInterval);
    values.EffectSpeed = std::clamp(settings.EffectSpeed2, kMinEffectSpeed, kMaxEffectSpeed);
    // With an empty music list the box is greyed and unticked, even when PlayMusic is set.
    values.PlayMusicEnabled = !settings.MusicList.empty();
    values.PlayMusicTicked = values.PlayMusicEnabled && settings.PlayMusic;
    // Position 0 greys the caption box and shows it unticked.
    values.CaptionEnabled = settings.Position != 0;
    values.CaptionTicked = values.CaptionEnabled && !settings.ForceHide;
    values.MouseMove = settings.MouseMove;
    values.MousePress = settings.MousePress;
    values.KeyboardPress = settings.KeyboardPress;
    values.ShowCursor = settings.ShowCursor;
    values.OnlyEscKeyExit = settings.OnlyEscKeyExit;
    return values;
}

bool ExitEventChecksEnabled(bool showCursor, bool onlyEscKeyExit) {
    return !showCursor && !onlyEscKeyExit;
}

void ApplyDialogValues(const TDialogValues& values, TSettings& settings) {
    settings.MouseMove = values.MouseMove;
    settings.MousePress = values.MousePress;
    settings.KeyboardPress = values.KeyboardPress;
    settings.ShowCursor = values.ShowCursor;
    settings.OnlyEscKeyExit = values.OnlyEscKeyExit;
    settings.BackgroundColor = values.BackgroundColor;
    settings.ImageInterval = values.ImageInterval;
    // When no size button is selected (-1), the saved ImageSize is left as it was.
    if (values.ImageSizeChoice >= 0 && values.ImageSizeChoice <= 2)
        settings.ImageSize = static_cast<std::uint8_t>(values.ImageSizeChoice);
    // Any choice but 0 or 1, -1 included, is saved as 2.
    settings.ImageSequence =
        static_cast<std::uint8_t>(values.ImageSequenceChoice == 0 || values.ImageSequenceChoice == 1
                                      ? values.ImageSequenceChoice
                                      : 2);
    settings.EffectSpeed2 = values.EffectSpeed;
    settings.PlayMusic = values.PlayMusicTicked;
    // A greyed caption box is unticked, so ForceHide becomes true then.
    settings.ForceHide = !values.CaptionTicked;
}

TLinkLabels PlanLinkLabels(const TSettings& settings) {
    TLinkLabels labels;
    labels.AuthorText = settings.Author;
    labels.WebsiteText = settings.Website;
    labels.WebsiteHint = settings.Website;
    // The address is shown without its "http://" and cut to 100 characters; the hint keeps it all.
    if (PosText("http://", labels.WebsiteText) == 1)
        labels.WebsiteText = labels.WebsiteText.substr(7, 100);

    const bool hasWebsite = !settings.Website.empty();
    const bool hasEmail = !settings.ScrEmail.empty();
    // Both present: the author label links to the mail address and the website label to the site.
    // Mail only: the website label shows and opens the mail address. Neither: the author label
    // moves down.
    if (hasWebsite && hasEmail) {
        labels.AuthorIsLink = true;
        labels.AuthorHint = "mailto:" + settings.ScrEmail;
    } else if (hasEmail) {
        labels.WebsiteHint = "mailto:" + settings.ScrEmail;
        labels.WebsiteText = settings.ScrEmail;
    } else if (!hasWebsite) {
        labels.AuthorMovesDown = true;
    }
    return labels;
}

std::string OpenableLink(std::string_view address) {
    // Empty or control-bearing input gives an empty string: nothing to open.
    if (address.empty() || HasControlCharacter(address)) return {};
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) {
        if (PosText("www.", address) == 1 && address.find(' ') == std::string_view::npos)
            return "http://" + std::string(address);
        return {};
    }
    // The scheme is compared lower-cased, so "MAILTO:" and "Https:" are accepted too.
    const std::string scheme = AsciiLowerCase(address.substr(0, colon));
    const std::string_view rest = address.substr(colon + 1);
    if (scheme == "mailto") {
        // Some mail programs attach local files named in the address; an author's address must
        // never be able to pick files off the person's disk.
        const auto query = rest.find('?');
        // A bare "mailto:" is refused, as is any query after "?" that contains "attach".
        if (rest.empty() ||
            (query != std::string_view::npos && PosText("attach", rest.substr(query))))
            return {};
        return std::string(address);
    }
    if (scheme == "http" || scheme == "https") {
        // A web address needs a host after "//".
        if (rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/')
            return std::string(address);
    }
    // Every other scheme is refused.
    return {};
}

} // namespace imagesaver
