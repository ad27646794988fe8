#pragma once

// The saver's background music over the real players: the MPEG player (libmpegdll.so) and the
// GStreamer media player, both created on first use and kept until the end of the process,
// their end events driving the play list on the GUI thread.

#include "music/KorMp3Class.h"
#include "music/MPEGPlayer.h"
#include "music/MediaPlayer.h"

#include <QObject>
#include <memory>

namespace imagesaver {

class TQtMusic : public TMusicPlayers {
public:
    TQtMusic();
    ~TQtMusic() override;

    // What the full-screen window starts and stops.
    MusicPlayback& Playback() { return korMp3_; }
    TKorMp3& KorMp3() { return korMp3_; }
    TMPEGPlayer* Mp3Player() const { return mp3_.get(); }
    TMediaPlayer* MediaPlayer() const { return media_.get(); }

    void Mp3Play(const std::string& fileName) override;
    void Mp3Stop() override;
    void MediaPlay(const std::string& fileName) override;
    void MediaStop() override;

private:
    void CreateMp3Player();
    void CreateMediaPlayer();

    TKorMp3 korMp3_{*this};
    // Receives the media player's notifications on the GUI thread; outlives the player, so a
    // notification still queued when the player goes is dropped with it.
    QObject receiver_;
    std::unique_ptr<TMPEGPlayer> mp3_;
    std::unique_ptr<TMediaPlayer> media_;
};

} // namespace imagesaver
