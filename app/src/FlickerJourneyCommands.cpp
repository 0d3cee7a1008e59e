// The journey commands for the page flicker of clips: a finger swipes the
// frontmost paged view by more than half a page and lets go; the buttons of
// the page on screen (pictures without titles) are tapped by what they do.
#include <memory>

#include "Classes/clips/Page.h"
#include "app/src/JourneyInterpreter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewFinder.h"

using namespace platform;

namespace {

constexpr double swipeShare = 0.6;  // of a page: enough for the page to turn

std::shared_ptr<ScrollView> frontmostPagedView() {
    std::shared_ptr<ScrollView> found;
    for (const auto& view : ViewFinder::visibleViews()) {
        if (auto scroller = std::dynamic_pointer_cast<ScrollView>(view); scroller && scroller->isPagingEnabled()) {
            found = scroller;
        }
    }
    return found;
}

std::shared_ptr<Page> pageOnScreen() {
    std::shared_ptr<Page> found;
    for (const auto& view : ViewFinder::visibleViews()) {
        if (auto page = std::dynamic_pointer_cast<Page>(view)) {
            found = page;
        }
    }
    return found;
}

}  // namespace

JourneyInterpreter::Outcome JourneyInterpreter::swipe(const std::string& direction) {
    if (direction != "left" && direction != "right") {
        return Outcome::failure("swipe left or swipe right, not \"" + direction + "\"");
    }
    auto paged = frontmostPagedView();
    if (!paged) {
        return Outcome::failure("there are no pages to swipe on screen");
    }
    double distance = swipeShare * paged->frame().width();
    Interaction::drag(paged, direction == "left" ? -distance : distance, 0);
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::flicker(const std::string& button) {
    auto page = pageOnScreen();
    if (!page) {
        return Outcome::failure("there is no clip page on screen");
    }
    std::shared_ptr<Button> target;
    if (button == "play") {
        target = page->largePlayButton() ? page->largePlayButton() : page->playButton();
    } else if (button == "close") {
        target = page->closeButton();
    } else if (button == "toggle") {
        target = page->toggleButton();
    } else {
        return Outcome::failure("flicker play, flicker close or flicker toggle, not \"" + button + "\"");
    }
    if (!target || !Interaction::tap(target)) {
        return Outcome::failure("the page on screen shows no " + button + " button");
    }
    return {};
}
