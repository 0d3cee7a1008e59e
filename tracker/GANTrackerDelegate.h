#pragma once

class GANTracker;

// Hears from the tracker after each dispatch: how many hits reached the
// collector and how many did not (those stay stored for the next dispatch,
// unless the collector refused them as malformed).
class GANTrackerDelegate {
public:
    virtual ~GANTrackerDelegate() = default;

    virtual void trackerDispatchDidComplete(GANTracker& tracker, int eventsDispatched, int eventsFailedDispatch) = 0;
};
