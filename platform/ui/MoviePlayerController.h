#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Error.h"
#include "platform/ui/Object.h"

namespace platform {

class Timer;
class URLConnection;
class View;

// The platform's movie player, made with a stream address. Playing opens the
// stream over the platform's HTTP. When its first bytes arrive the load state
// changes (LoadStateDidChangeNotification) and the movie plays for the length
// the stream's answer gives in "X-Stream-Duration" (seconds, by the platform
// Clock); then, or when the reader or the application stops it, playback
// finishes (PlaybackDidFinishNotification, with the reason in the user
// information). A stream that cannot be opened finishes at once with the
// reason PlaybackError and an "error" in "MediaPlayerErrorDomain" whose
// description a reader can be shown. Both notifications come from the player
// and arrive on the main thread.
//
// Its view is where the movie shows; the application may lay views of its
// own (a loading overlay) on it. A player played without being put on screen
// shows itself over the whole window while it plays, as the plain player of
// older systems did.
class MoviePlayerController : public Object {
public:
    static constexpr const char* LoadStateDidChangeNotification = "MPMoviePlayerLoadStateDidChangeNotification";
    static constexpr const char* PlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* PlaybackDidFinishReasonUserInfoKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
    static constexpr const char* ErrorUserInfoKey = "error";
    static constexpr const char* ErrorDomain = "MediaPlayerErrorDomain";
    static constexpr const char* DurationHeaderField = "X-Stream-Duration";

    enum class FinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };
    static constexpr int LoadStateUnknown = 0;
    static constexpr int LoadStatePlayable = 1;
    static constexpr int LoadStatePlaythroughOK = 2;
    static constexpr int LoadStateStalled = 4;
    enum class PlaybackState { Stopped, Playing, Paused, Interrupted };
    enum class ControlStyle { None, Embedded, Fullscreen, Default };

    // Error codes of "MediaPlayerErrorDomain".
    static constexpr int StreamNotFoundError = 1;
    static constexpr int StreamUnreachableError = 2;
    static constexpr int StreamEmptyError = 3;

    explicit MoviePlayerController(std::string contentURL);
    ~MoviePlayerController() override;

    const std::string& contentURL() const { return _contentURL; }
    void setContentURL(const std::string& URL);  // stops what plays
    std::shared_ptr<View> view();

    void play();
    void pause();
    void stop();  // finishes with the reason UserExited while loading or playing

    int loadState() const { return _loadState; }
    PlaybackState playbackState() const { return _playbackState; }
    bool isPreparing() const { return _connection != nullptr && _loadState == LoadStateUnknown; }
    double duration() const { return _duration; }  // 0 until known
    ControlStyle controlStyle() const { return _controlStyle; }
    void setControlStyle(ControlStyle style) { _controlStyle = style; }
    bool isFullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen, bool animated = false) { _fullscreen = fullscreen; }
    bool shouldAutoplay() const { return _shouldAutoplay; }
    void setShouldAutoplay(bool autoplay) { _shouldAutoplay = autoplay; }

    // What the reader does (tests and the program).
    void pressDone();  // the player's Done button: finishes with UserExited
    void playToEnd();  // the whole stream has been watched, now

    struct StreamLoad;

private:
    void streamAnswered(int status, const std::string& durationText);
    void streamDataArrived();
    void streamEnded(const std::optional<Error>& error);
    void finish(FinishReason reason, const std::optional<Error>& error = std::nullopt);
    void showOverWindowIfOffScreen();
    void post(const char* name, const Value& userInfo = {});

    std::string _contentURL;
    std::shared_ptr<View> _view;
    bool _showsItself = false;  // played while not on screen
    std::shared_ptr<URLConnection> _connection;
    std::shared_ptr<StreamLoad> _load;
    std::shared_ptr<Timer> _endTimer;
    int _status = 0;
    bool _receivedBytes = false;
    int _loadState = LoadStateUnknown;
    PlaybackState _playbackState = PlaybackState::Stopped;
    bool _underWay = false;  // from play until it finishes
    double _duration = 0;
    ControlStyle _controlStyle = ControlStyle::Default;
    bool _fullscreen = false;
    bool _shouldAutoplay = true;
};

}  // namespace platform
