#pragma once

// The full-screen window's view of the background music: it starts the music when shown and
// stops it when it closes. The music layer supplies the real player; until then NoMusic.

namespace imagesaver {

class MusicPlayback {
public:
    virtual ~MusicPlayback() = default;
    virtual void StartBackgroundMusic() = 0;
    // Empties the play list, then stops what plays.
    virtual void ClearAndStop() = 0;
};

class NoMusic : public MusicPlayback {
public:
    void StartBackgroundMusic() override {}
    void ClearAndStop() override {}
};

} // namespace imagesaver
