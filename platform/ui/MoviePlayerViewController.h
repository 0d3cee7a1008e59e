#pragma once

#include <memory>
#include <string>

#include "platform/ui/MoviePlayerController.h"
#include "platform/ui/ViewController.h"

namespace platform {

// The full-screen player screen: presented modally, it starts its player
// when it comes into view, and closes itself when the player finishes (at the
// end, on an error, or when the reader presses Done). Leaving it stops the
// movie.
class MoviePlayerViewController : public ViewController {
public:
    enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

    explicit MoviePlayerViewController(const std::string& contentURL);
    ~MoviePlayerViewController() override;

    const std::shared_ptr<MoviePlayerController>& moviePlayer() const { return _moviePlayer; }

    ModalTransitionStyle modalTransitionStyle() const { return _transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { _transitionStyle = style; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override { return true; }

private:
    void playerFinished();

    std::shared_ptr<MoviePlayerController> _moviePlayer;
    ModalTransitionStyle _transitionStyle = ModalTransitionStyle::CoverVertical;
    bool _observing = false;
    bool _started = false;
    bool _leaving = false;
};

}  // namespace platform
