#pragma once

// The process-wide settings record, filled once at start from the ".002" file beside the
// executable; the settings dialog changes some fields before saving. One field per key, each
// named after its key, in the file's documented order; then the derived paths.

#include "settings/EffectSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imagesaver {

using TMediaList = std::vector<std::string>;

// The default of "useeffects": 105 numbers, each followed by a comma.
extern const char* const kDefaultUseEffects;

struct TSettings {
    TMediaList PictureList;
    std::uint8_t ImageSize = 0;
    bool AllowReverseTransition = false;
    bool ClearOldImage = false;
    int ImageInterval = 3;
    int BackgroundColor = 0;
    std::string PicturePath;
    TMediaList MusicList;
    bool PlayMusic = true;
    bool RandomMusic = false;
    bool LoopMusic = true;
    std::string MusicPath;
    int EffectSpeed2 = 3;
    TEffectSet UseEffects = ParseEffectList(kDefaultUseEffects);
    bool ForceHide = false;
    std::uint8_t Position = 0;
    int X = 10;
    int Y = 10;
    std::string FontName = "MS Sans Serif";
    int FontSize = 9;
    int FontColor = 16777215;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikeout = false;
    bool MouseMove = false;
    bool MousePress = true;
    bool KeyboardPress = true;
    bool ShowCursor = false;
    bool OnlyEscKeyExit = false;
    int FlashSize = 0;
    int FlashQuality = 1;
    int FlashColor = 0;
    bool FlashMute = false;
    int FlashStopTime = 10;
    int FlashDownloadTime = 20;
    bool FlashPreview = true;
    int VideoSize = 0;
    bool VideoMute = false;
    int VideoDownloadTime = 20;
    bool VideoShowStatus = true;
    bool VideoPreview = false;
    bool WebImage = true;
    bool WebSound = true;
    bool WebVideo = true;
    bool WebScript = true;
    bool WebActiveX = true;
    bool WebOffline = false;
    bool WebHideScrollBar = true;
    bool WebFlatBorder = true;
    bool WebStopPopup = true;
    int WebInterval = 10;
    int WebMaxInterval = 15;
    bool WebShowStatus = true;
    std::string ScrName = "Screensaver Setting";
    bool RandomPosition = false;
    std::string BuildName;
    std::string BuildAuthor;
    std::string BuildWebsite;
    std::string BuildEmail;
    std::string IconFile;
    bool ImageEncrypt = false;
    bool HideMirvaleText = false;
    bool Build_NotCreateIcons = false;
    bool Build_DisableSetupPrompt = false;
    bool NoUserSetting = false;
    std::string TempPictureBase;
    bool Back_Mode_UseColor = true;
    bool Back_Image_UseTiled = true;
    std::string Back_Image_Filename;
    std::string Back_Image_Path;
    std::string Author;
    std::string Website;
    std::string ScrEmail;
    bool MediaPlayerMp3 = false;
    bool TransparentMode = false;
    int TransparentModeColor = 0;
    bool ShowSplash = false;
    std::string SplashImage;
    bool ImageSameMonitor = true;
    bool FlashSameMonitor = true;
    bool VideoSameMonitor = true;
    bool WebSameMonitor = true;
    std::uint8_t ImageSequence = 1;
    std::uint8_t FlashSequence = 0;
    std::uint8_t VideoSequence = 0;
    std::uint8_t WebSequence = 0;
    bool Build_UseBanner = false;
    bool Build_HideTitle = false;
    std::string Build_BannerTips;
    std::string Build_BannerURL;
    std::string Build_BannerImage = "mirvalebanner.jpg";
    bool Build_UseStaticPreview = false;
    std::string Build_StaticImage;
    std::string Build_ReadmeText;
    // Turn photos upright by their EXIF orientation tag; read only, never written back.
    bool AutoRotate = true;
    // Derived paths (OpenSettingsFile); folders end in "/".
    std::string SaverBaseName;
    std::string ExeFolder;
    std::string InstallFolder;
};

extern TSettings Settings;
// Copied from "MediaPlayerMp3" by ReadSettings (and by the driver when it applies the
// settings); read by the music playback's choice of player.
extern bool UseMediaPlayerForMp3;

} // namespace imagesaver
