/*
 * Holds the segments in a vector, each with a title or an image, and carries the selected index.
 * Setters ignore an index outside the list, and getters then answer an empty title, no image or
 * false. Inserts clamp the index instead. tapSegment checks that the control and the segment are
 * both enabled before selecting and sending value-changed.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

#include "platform/ui/MainThread.h"

namespace platform {

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) {
    for (const auto& title : titles) {
        _segments.push_back(Segment{title, nullptr});
    }
}

SegmentedControl::SegmentedControl(const std::vector<std::shared_ptr<Image>>& images) {
    for (const auto& image : images) {
        _segments.push_back(Segment{"", image});
    }
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    // -5 becomes 0, and 99 with three segments becomes 3, which appends.
    index = std::clamp(index, 0, numberOfSegments());
    _segments.insert(_segments.begin() + index, Segment{title, nullptr});
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<Image> image, int index, bool) {
    index = std::clamp(index, 0, numberOfSegments());
    _segments.insert(_segments.begin() + index, Segment{"", std::move(image)});
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (valid(index)) {
        _segments.erase(_segments.begin() + index);
        // With three segments and 2 selected, removing any segment leaves two, so the selection
        // becomes NoSegment.
        if (_selected >= numberOfSegments()) {
            _selected = NoSegment;
        }
    }
}

void SegmentedControl::removeAllSegments() {
    _segments.clear();
    _selected = NoSegment;
}

void SegmentedControl::setTitle(const std::string& title, int segment) {
    if (valid(segment)) {
        _segments[segment].title = title;
        // A title replaces the image, and setImage does the reverse, so a segment shows one of
        // them.
        _segments[segment].image.reset();
    }
}

std::string SegmentedControl::titleForSegmentAtIndex(int segment) const {
    return valid(segment) ? _segments[segment].title : "";
}

void SegmentedControl::setImage(std::shared_ptr<Image> image, int segment) {
    if (valid(segment)) {
        _segments[segment].image = std::move(image);
        _segments[segment].title.clear();
    }
}

std::shared_ptr<Image> SegmentedControl::imageForSegmentAtIndex(int segment) const {
    return valid(segment) ? _segments[segment].image : nullptr;
}

void SegmentedControl::setEnabled(bool enabled, int segment) {
    if (valid(segment)) {
        _segments[segment].enabled = enabled;
    }
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int segment) const {
    return valid(segment) && _segments[segment].enabled;
}

void SegmentedControl::setWidth(double width, int segment) {
    if (valid(segment)) {
        _segments[segment].width = width;
    }
}

bool SegmentedControl::tapSegment(int index) {
    MainThread::check("SegmentedControl::tapSegment");
    // The segment check also rejects an index outside the list.
    if (!isEnabled() || !isEnabledForSegmentAtIndex(index)) {
        return false;
    }
    auto keep = sharedAs<SegmentedControl>();
    // A momentary control holds the index only while the actions run, then clears it, so targets
    // read the tapped segment.
    if (_momentary) {
        _selected = index;
        sendActionsForControlEvents(ControlEvents::ValueChanged);
        _selected = NoSegment;
        return true;
    }
    // Tapping the selected segment again answers true but sends nothing.
    if (_selected != index) {
        _selected = index;
        sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
    return true;
}

}  // namespace platform
