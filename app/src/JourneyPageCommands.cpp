// The journey commands for what a reader does on a web page screen: the
// segmented control of the screen (previous/next article) and the page's links.
#include <optional>

#include "app/src/JourneyArguments.h"
#include "app/src/JourneyInterpreter.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"

using namespace platform;

namespace {

// The frontmost visible one.
template <class T>
std::shared_ptr<T> onScreen() {
    // The views come back in the order ViewFinder gives them and the last is taken; an empty list
    // gives nullptr, which each command below turns into its "not on screen" failure.
    auto found = ViewFinder::viewsOfClass<T>();
    return found.empty() ? nullptr : found.back();
}

}  // namespace

JourneyInterpreter::Outcome JourneyInterpreter::segment(const std::string& argument) {
    // countingNumber gives nothing for text that is not a counting number, so "segment" alone or
    // "segment x" fails before the screen is looked at.
    auto index = JourneyArguments::countingNumber(argument);
    if (!index) {
        return Outcome::failure("give the segment's number, counting from 0 (segment 1)");
    }
    auto control = onScreen<SegmentedControl>();
    if (!control) {
        return Outcome::failure("there is no segmented control on screen");
    }
    // The index is checked against the control's own count: with 2 segments, "segment 1" goes on
    // and "segment 2" fails with "has 2 segments".
    if (*index >= control->numberOfSegments()) {
        return Outcome::failure("the segmented control on screen has " + std::to_string(control->numberOfSegments()) +
                                " segments");
    }
    if (!control->isEnabledForSegmentAtIndex(*index)) {
        return Outcome::failure("segment " + argument + " is disabled");
    }
    // An enabled segment that is in range can still refuse the tap through Interaction, and that
    // counts as a failure too.
    if (!Interaction::tapSegment(control, *index)) {
        return Outcome::failure("the segmented control does not take the tap");
    }
    return {};
}

JourneyInterpreter::Outcome JourneyInterpreter::link(const std::string& text) {
    // An empty argument fails first, so the message explains the command's form rather than the
    // screen.
    if (text.empty()) {
        return Outcome::failure("tap which link? (link TEXT or link ADDRESS)");
    }
    auto webView = onScreen<WebView>();
    if (!webView) {
        return Outcome::failure("there is no web page on screen");
    }
    // The argument goes to tapLink exactly as typed, whether it is a link's text or its address.
    if (!webView->tapLink(text)) {
        return Outcome::failure("the page on screen has no link \"" + text + "\"");
    }
    return {};
}
