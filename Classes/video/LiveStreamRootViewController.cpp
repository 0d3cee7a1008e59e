/*
 * Keeps the stream address and records each call in a ScreenCallRecord shown in the view once it
 * loads.
 */
#include "Classes/video/LiveStreamRootViewController.h"

void LiveStreamRootViewController::setStreamUrl(const std::string& streamUrl) {
    _streamUrl = streamUrl;
    _calls.record("setStreamUrl " + streamUrl);
}

void LiveStreamRootViewController::startLive() { _calls.record("startLive " + _streamUrl); }

void LiveStreamRootViewController::viewDidLoad() { _calls.showIn(view()); }
