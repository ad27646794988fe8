/*
 * Plays the configured music list one track at a time: starting stops any music, loads the list
 * and plays its first track, each player end event plays the next, and stopping silences both
 * players.
 */
#include "music/KorMp3Class.h"

#include "platform/FileSystem.h"

namespace imagesaver {

void TKorMp3::StartBackgroundMusic() {
    if (!Settings.PlayMusic || Settings.MusicList.empty()) return;
    StopMusic();
    SetMusicList(MyMusicSet, Settings.MusicList, Settings.RandomMusic, Settings.LoopMusic);
    PlayNextMusic();
}

void TKorMp3::ClearAndStop() {
    ClearMusicList(MyMusicSet);
    StopMusic();
}

void TKorMp3::PlayNextMusic() {
    NextMusicFile(MyMusicSet);
    const std::string file = MyMusicSet.CurrentFile;
    // An empty name, when the list is exhausted or cleared, or a missing file plays nothing; no
    // end event follows, so the music ends here.
    if (file.empty() || !FileExists(file)) return;
    try {
        if (UsesMpegPlayer(file, UseMediaPlayerForMp3))
            players_.Mp3Play(file);
        else
            players_.MediaPlay(file);
    } catch (...) {
    }
}

void TKorMp3::StopMusic() {
    try {
        players_.Mp3Stop();
    } catch (...) {
    }
    try {
        players_.MediaStop();
    } catch (...) {
    }
    MyMusicSet.CurrentFile.clear();
}

} // namespace imagesaver
