/*
 * Keeps the background-music play state. SetMusicList loads a copy of a list, NextMusicFile moves
 * on and names the track in CurrentFile, and ClearMusicList empties it. An index of -1 means
 * nothing is chosen yet. Running off the end of a non-looping list empties CurrentFile and resets
 * to that state, so the next call starts over.
 */
#include "music/MusicList.h"

#include "platform/Random.h"
#include "platform/TextUtilities.h"

namespace imagesaver {

void SetMusicList(TMyMusicSet& set, const TMediaList& list, bool randomOrder, bool loopList) {
    if (!set.PlayList) set.PlayList = std::make_unique<TMediaList>();
    *set.PlayList = list;
    set.RandomOrder = randomOrder;
    set.LoopList = loopList;
    Randomize();
    set.CurrentFile.clear();
    set.CurrentIndex = -1;
    set.PlayedCount = -1;
}

void ClearMusicList(TMyMusicSet& set) {
    if (set.PlayList) set.PlayList->clear();
    set.CurrentFile.clear();
    set.CurrentIndex = -1;
    set.PlayedCount = -1;
}

void NextMusicFile(TMyMusicSet& set) {
    set.CurrentFile.clear();
    if (!set.PlayList || set.PlayList->empty()) return;
    const int count = static_cast<int>(set.PlayList->size());
    if (set.RandomOrder) {
        ++set.PlayedCount;
        // Random picks may repeat a track. Without looping, a list of 3 picks at PlayedCount 0, 1
        // and 2 and ends at 3.
        if (set.LoopList)
            set.CurrentIndex = Random(count);
        else
            set.CurrentIndex = set.PlayedCount >= count ? -1 : Random(count);
    } else if (set.CurrentIndex == -1) {
        set.CurrentIndex = 0;
    } else if (++set.CurrentIndex >= count) {
        set.CurrentIndex = set.LoopList ? 0 : -1;
    }
    if (set.CurrentIndex == -1) {
        set.CurrentFile.clear();
        set.PlayedCount = -1;
    } else {
        set.CurrentFile = (*set.PlayList)[static_cast<std::size_t>(set.CurrentIndex)];
    }
}

bool UsesMpegPlayer(std::string_view file, bool useMediaPlayerForMp3) {
    return AsciiUpperCase(FileExtension(file)) == ".MP3" && !useMediaPlayerForMp3;
}

} // namespace imagesaver
