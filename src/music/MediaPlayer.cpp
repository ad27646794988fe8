/*
 * Drives a GStreamer playbin from a worker thread through a command queue. The public calls, on
 * the caller's thread, push Open, Play, Stop or Close under the mutex and return at once. The
 * worker builds and drives the pipeline, and while it watches a play it checks the bus every 50 ms
 * for end of stream or an error. Outcomes return through the poster as closures that run Deliver
 * on the caller's thread, where play numbers drop outcomes of plays the caller has left. The
 * destructor queues Quit and joins the worker, which frees the pipeline.
 */
#include "music/MediaPlayer.h"

#include <gst/gst.h>

namespace imagesaver {

namespace {

// Outcome of a play that could not start: Deliver clears the play state but calls no OnNotify.
constexpr int kNotStarted = -1;
// How long the player's thread waits for a file and the output to be ready.
constexpr GstClockTime kOpenWait = 10 * GST_SECOND;
// playbin's "flags": audio and software volume only, so a video file never opens a window.
constexpr guint kAudioOnly = (1 << 1) | (1 << 4);

// The player's own pipeline; lives on the player's thread.
struct Pipeline {
    GstElement* playbin = nullptr;
    GstBus* bus = nullptr;
    // True only once the pipeline has reached the paused state, ready to play.
    bool ready = false;

    void Free() {
        if (playbin) {
            // The pipeline is brought to the null state before its last reference is dropped, as
            // GStreamer requires.
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(bus);
            gst_object_unref(playbin);
        }
        playbin = nullptr;
        bus = nullptr;
        ready = false;
    }

    // Opens the file up to the first decoded sound, with the output ready.
    void Open(const std::string& file, const std::string& audioSink) {
        Free();
        // Turns a relative path into an absolute URI. On failure the pipeline stays unbuilt and
        // not ready, so the next Play reports "not started".
        gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
        if (!uri) return;
        playbin = gst_element_factory_make("playbin", nullptr);
        if (!playbin) {
            g_free(uri);
            return;
        }
        g_object_set(playbin, "uri", uri, "flags", kAudioOnly, nullptr);
        g_free(uri);
        if (!audioSink.empty()) {
            // An unknown sink name leaves playbin's own choice; playbin takes over the new
            // element's floating reference.
            if (GstElement* sink = gst_element_factory_make(audioSink.c_str(), nullptr)) {
                if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
                    g_object_set(sink, "sync", TRUE, nullptr);
                g_object_set(playbin, "audio-sink", sink, nullptr);
            }
        }
        bus = gst_element_get_bus(playbin);
        // On failure the pipeline and bus stay until Free, and ready remains false.
        if (gst_element_set_state(playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return;
        GstState state = GST_STATE_NULL;
        // Waits up to ten seconds; a change still pending after that counts as not ready.
        ready = gst_element_get_state(playbin, &state, nullptr, kOpenWait) ==
                    GST_STATE_CHANGE_SUCCESS &&
                state == GST_STATE_PAUSED;
    }
};

} // namespace

TMediaPlayer::TMediaPlayer(Poster poster, std::string audioSink)
    : poster_(std::move(poster)), audioSink_(std::move(audioSink)) {
    // worker_ is declared last, so the mutex, queue and strings the thread uses exist before it
    // starts.
    worker_ = std::thread(&TMediaPlayer::Run, this);
}

TMediaPlayer::~TMediaPlayer() {
    // Quit is queued behind any pending commands, so they run before the worker frees the pipeline
    // and returns.
    Send({Command::Quit, {}, 0});
    worker_.join();
}

void TMediaPlayer::Send(Command command) {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
    wake_.notify_all();
}

void TMediaPlayer::Open() {
    // The name is copied into the command, so changing FileName afterwards does not affect the
    // queued Open.
    Send({Command::Open, FileName, 0});
}

void TMediaPlayer::Play() {
    if (activePlay_ != 0) {
        const std::uint64_t superseded = activePlay_;
        // The superseded play is reported as aborted with its own number; Deliver passes aborted
        // outcomes through even though activePlay_ has moved on.
        poster_([this, superseded] {
            Deliver(superseded, static_cast<int>(TMPNotifyValue::nvAborted));
        });
    }
    // Play numbers start at 1 and never repeat, so 0 can mean that no play is awaited.
    activePlay_ = ++lastPlay_;
    {
        std::lock_guard lock(mutex_);
        // Playing turns true at once, before the worker has started the play.
        playing_ = true;
    }
    Send({Command::Play, {}, activePlay_});
}

void TMediaPlayer::Stop() {
    // Clearing the awaited play makes Deliver drop any outcome the worker still posts for the
    // stopped play.
    activePlay_ = 0;
    {
        std::lock_guard lock(mutex_);
        playing_ = false;
    }
    Send({Command::Stop, {}, 0});
}

void TMediaPlayer::Close() {
    activePlay_ = 0;
    {
        std::lock_guard lock(mutex_);
        playing_ = false;
    }
    Send({Command::Close, {}, 0});
}

bool TMediaPlayer::Playing() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

// On the caller's thread: the outcome of a play, unless the caller has moved on since.
void TMediaPlayer::Deliver(std::uint64_t play, int outcome) {
    const bool superseded = outcome == static_cast<int>(TMPNotifyValue::nvAborted);
    // Example: Play makes play 1, Stop clears activePlay_, and the worker then posts end of stream
    // for 1; since 1 differs from 0, it is dropped.
    if (!superseded && play != activePlay_) return;
    if (!superseded) {
        activePlay_ = 0;
        std::lock_guard lock(mutex_);
        playing_ = false;
    }
    if (outcome != kNotStarted && OnNotify) OnNotify(static_cast<TMPNotifyValue>(outcome));
}

void TMediaPlayer::Run() {
    static std::once_flag initialised;
    // gst_init runs once per process, however many players exist.
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });
    Pipeline pipeline;
    std::uint64_t current = 0; // the play this thread watches
    for (;;) {
        Command command{Command::Stop, {}, 0};
        bool haveCommand = false;
        {
            std::unique_lock lock(mutex_);
            if (commands_.empty()) {
                // While a play is watched the wait is bounded at 50 ms so the bus gets checked;
                // otherwise the thread sleeps until a command arrives.
                if (current != 0)
                    wake_.wait_for(lock, std::chrono::milliseconds(50));
                else
                    wake_.wait(lock, [this] { return !commands_.empty(); });
            }
            if (!commands_.empty()) {
                command = std::move(commands_.front());
                commands_.pop_front();
                haveCommand = true;
            }
        }
        if (haveCommand) {
            switch (command.kind) {
            case Command::Open:
                // A new Open stops watching, so a message from the old pipeline is never reported.
                current = 0;
                pipeline.Open(command.file, audioSink_);
                break;
            case Command::Play:
                current = command.play;
                if (pipeline.ready && gst_element_set_state(pipeline.playbin, GST_STATE_PLAYING) !=
                                          GST_STATE_CHANGE_FAILURE) {
                    // A stopped play resumes from its position, as on the original device.
                } else {
                    // A pipeline that is not ready or refuses to play reports "not started" at
                    // once instead of waiting for a bus message.
                    const std::uint64_t failed = current;
                    current = 0;
                    poster_([this, failed] { Deliver(failed, kNotStarted); });
                }
                break;
            case Command::Stop:
                current = 0;
                // Pausing keeps the position, so a following Play continues from there.
                if (pipeline.ready) gst_element_set_state(pipeline.playbin, GST_STATE_PAUSED);
                break;
            case Command::Close:
                current = 0;
                pipeline.Free();
                break;
            case Command::Quit: pipeline.Free(); return;
            }
        }
        // Only end of stream and errors are looked for, and only while a play is watched.
        if (current != 0 && pipeline.bus) {
            while (GstMessage* message = gst_bus_pop_filtered(
                       pipeline.bus,
                       static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
                const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
                gst_message_unref(message);
                const std::uint64_t finished = current;
                const int outcome = static_cast<int>(ended ? TMPNotifyValue::nvSuccessful
                                                           : TMPNotifyValue::nvFailure);
                current = 0;
                // The track stays open, as on the original device; a new Play starts it anew.
                gst_element_set_state(pipeline.playbin, GST_STATE_PAUSED);
                // Rewinds to the start, so the next Play plays the track from its beginning.
                gst_element_seek_simple(pipeline.playbin, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
                poster_([this, finished, outcome] { Deliver(finished, outcome); });
                // One outcome per play: after the first message, current is 0 and watching ends.
                break;
            }
        }
    }
}

} // namespace imagesaver
