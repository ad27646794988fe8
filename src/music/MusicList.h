#pragma once

// The play state of the background music and the rules that pick the next track and its
// player. Plain code: the players themselves are elsewhere.

#include "settings/Settings.h"

#include <memory>
#include <string>
#include <string_view>

namespace imagesaver {

struct TMyMusicSet {
    // Created on first use.
    std::unique_ptr<TMediaList> PlayList;
    bool RandomOrder = false;
    bool LoopList = false;
    std::string CurrentFile;
    int CurrentIndex = 0;
    int PlayedCount = 0;
};

// Copies List, stores the flags, re-seeds the generator from the clock; no track chosen yet.
void SetMusicList(TMyMusicSet& set, const TMediaList& list, bool randomOrder, bool loopList);
void ClearMusicList(TMyMusicSet& set);
// Chooses the next track into CurrentFile; empty when the list is used up.
void NextMusicFile(TMyMusicSet& set);
// ".MP3" in any letter case goes to the MPEG player unless MediaPlayerMp3 asks otherwise.
bool UsesMpegPlayer(std::string_view file, bool useMediaPlayerForMp3);

} // namespace imagesaver
