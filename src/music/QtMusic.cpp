/*
 * Implements the TMusicPlayers play and stop calls over an MPEG player and a media player. Each
 * player is built on its first play request and kept until destruction. Both report their end
 * events to korMp3_, the play state, which is built with a reference back to this object.
 */
#include "music/QtMusic.h"

#include <QMetaObject>

namespace imagesaver {

TQtMusic::TQtMusic() = default;

// The MPEG player goes first, then the media player, then the play state.
TQtMusic::~TQtMusic() {
    mp3_.reset();
    media_.reset();
}

void TQtMusic::CreateMp3Player() {
    mp3_ = std::make_unique<TMPEGPlayer>();
    mp3_->Seekable = false;
    mp3_->FromStream = false;
    mp3_->SetPlayerPriority(TPlayPriority::Normal);
    mp3_->UseTimer = true;
    mp3_->SetTimerFreq(1000);
    mp3_->AutoPlay = false;
    mp3_->SetOutputDevice(TOutputDevice::wavemapper);
    mp3_->StartPos = 0;
    mp3_->EndPos = 0;
    mp3_->PathToDLL.clear();
    // The end of MPEG playback is passed to the play state.
    mp3_->OnPlayEnd = [this](TMPEGPlayer*) { korMp3_.Mp3PlayEnd(); };
}

void TQtMusic::Mp3Play(const std::string& fileName) {
    // MPEG errors are swallowed, so a failed decoder load, open or play is silently ignored.
    try {
        if (!mp3_) {
            CreateMp3Player();
            mp3_->LoadDecoder();
        }
        mp3_->SetStreamName(fileName);
        mp3_->Open();
        mp3_->Play();
    } catch (const TMPEGError&) {
    }
}

void TQtMusic::Mp3Stop() {
    try {
        // Stops and closes only while the player reports mode 3; in any other mode nothing is
        // done.
        if (mp3_ && mp3_->GetPlayerMode() == 3) {
            mp3_->Stop();
            mp3_->Close();
        }
    } catch (const TMPEGError&) {
    }
}

void TQtMusic::CreateMediaPlayer() {
    QObject* receiver = &receiver_;
    // The player's callbacks are queued onto receiver_, so they run on the thread that owns it
    // rather than on the player's.
    media_ = std::make_unique<TMediaPlayer>([receiver](std::function<void()> call) {
        QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    });
    media_->OnNotify = [this](TMPNotifyValue) { korMp3_.MediaNotify(); };
}

void TQtMusic::MediaPlay(const std::string& fileName) {
    if (!media_) CreateMediaPlayer();
    // Any file still open is closed before the new name is set.
    media_->Close();
    media_->FileName = fileName;
    media_->Open();
    media_->Play();
}

void TQtMusic::MediaStop() {
    if (media_ && media_->Playing()) {
        media_->Stop();
        media_->Close();
    }
}

} // namespace imagesaver
