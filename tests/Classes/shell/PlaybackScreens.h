#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/shared/LandscapeModalScreen.h"
#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "Classes/shared/PlaybackDidFailReceiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MoviePlayerController.h"
#include "platform/ui/ViewController.h"

// A screen that plays clips, as the video screens do: it hears when a clip
// has finished and writes down how ("finished 0", "finished 1 <error>"), and
// counts the requests that came to no player.
class ClipScreen : public platform::ViewController,
                   public MoviePlayBackDidFinishReceiver,
                   public PlaybackDidFailReceiver {
public:
    void playbackDidFail() override { ++failures; }
    bool isWaitingForStream(int progId) const override { return waitingFor == progId; }
    int failures = 0;
    std::optional<int> waitingFor;  // the programme a tap asked for

    void moviePlayBackDidFinish(const platform::Notification& notification) override {
        std::string line =
            "finished " +
            notification.userInfo[platform::MoviePlayerController::PlaybackDidFinishReasonUserInfoKey].string();
        if (auto error = platform::Error::fromValue(
                notification.userInfo[platform::MoviePlayerController::ErrorUserInfoKey])) {
            line += " " + error->localizedDescription();
        }
        finished.push_back(line);
    }
    std::vector<std::string> finished;
};

// Stands for the page flicker: presented over a clip screen while the phone lies on its side.
class FlickerScreen : public platform::ViewController, public LandscapeModalScreen {
public:
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation) override { return true; }
};
