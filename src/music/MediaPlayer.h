#pragma once

// TMediaPlayer: the system media player for every track the MPEG player does not take, over
// GStreamer's playbin (its sound goes to the desktop's sound server through pulsesink when
// that is installed and reachable). A thread of its own opens the file and the output and
// watches the play, so a slow or missing sound server never holds up the caller.
//
// Each started play ends with exactly one OnNotify, delivered through the poster given to the
// constructor (the Qt front end posts it to the GUI thread): nvSuccessful when the track played
// to its end, nvFailure when it failed while playing, nvAborted when another Play superseded it.
// Stop and Close deliver none, and a play whose file or output could not be opened delivers
// none either (so a list of unplayable tracks ends instead of spinning).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace imagesaver {

enum class TMPNotifyValue { nvSuccessful, nvFailure, nvAborted };

class TMediaPlayer {
public:
    using Poster = std::function<void(std::function<void()>)>;

    // audioSink: a GStreamer element for the sound (empty: playbin's automatic choice).
    explicit TMediaPlayer(Poster poster, std::string audioSink = {});
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;
    ~TMediaPlayer();

    std::string FileName;
    std::function<void(TMPNotifyValue)> OnNotify;

    void Open();
    void Play();
    void Stop();
    void Close();
    // True from Play until the play ends, fails to start, or is stopped or closed.
    bool Playing() const;

private:
    struct Command {
        enum Kind { Open, Play, Stop, Close, Quit } kind;
        std::string file;
        std::uint64_t play = 0;
    };
    void Send(Command command);
    void Run();
    void Deliver(std::uint64_t play, int outcome);

    Poster poster_;
    std::string audioSink_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Command> commands_;
    // The play the caller waits on (0: none); touched on the caller's thread only.
    std::uint64_t activePlay_ = 0;
    std::uint64_t lastPlay_ = 0;
    bool playing_ = false;
    std::thread worker_;
};

} // namespace imagesaver
