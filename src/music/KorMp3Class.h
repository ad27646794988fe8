#pragma once

// The background music of the full-screen window: the play list walked track by track, each
// track handed to the MPEG player or to the media player by its extension. The players sit
// behind TMusicPlayers, so these rules run without them.

#include "music/MusicList.h"
#include "runtime/MusicPlayback.h"

#include <string>

namespace imagesaver {

// The two players as the play list drives them. None of these throws: a start that fails
// simply plays nothing (and so ends the music).
class TMusicPlayers {
public:
    virtual ~TMusicPlayers() = default;
    virtual void Mp3Play(const std::string& fileName) = 0;
    virtual void Mp3Stop() = 0;
    virtual void MediaPlay(const std::string& fileName) = 0;
    virtual void MediaStop() = 0;
};

class TKorMp3 : public MusicPlayback {
public:
    explicit TKorMp3(TMusicPlayers& players) : players_(players) {}

    // If "PlayMusic" is on and the Music list holds a track: stop, load the list, play.
    void StartBackgroundMusic() override;
    // The full-screen window's close: empty the list first, so that a late end event of a
    // stopped player finds no next track.
    void ClearAndStop() override;
    void PlayNextMusic();
    void StopMusic();
    // The end events of the two players.
    void Mp3PlayEnd() { PlayNextMusic(); }
    void MediaNotify() { PlayNextMusic(); }

    TMyMusicSet MyMusicSet;

private:
    TMusicPlayers& players_;
};

} // namespace imagesaver
