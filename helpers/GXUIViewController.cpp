/*
 * A base screen that builds and removes a centred loading box, sets the network activity indicator
 * and sends percent-escaped page views with a prefix. The box is created only while no spinner is
 * held. Hiding tears it down and clears all three references, so show and hide can be repeated.
 * The defines dictionary is read once at construction and gives the box its centring area.
 */
#include "helpers/GXUIViewController.h"

#include "helpers/GXDefines.h"
#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tracker/GANTracker.h"

using namespace platform;

GXUIViewController::GXUIViewController() : GXUIViewController(false) {}

GXUIViewController::GXUIViewController(bool isRoot)
    : _defines(GXDefines::sharedGXDefines()->getDefines()), _isRoot(isRoot) {}

GXUIViewController::GXUIViewController(std::weak_ptr<ViewController> parent, bool isRoot) : GXUIViewController(isRoot) {
    _parent = std::move(parent);
}

void GXUIViewController::showLoadingIndicators() {
    // Set on every call, before the check, even when the box already exists.
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    if (_spinner) {
        return;
    }
    auto box = std::make_shared<View>(Rect(0, 0, loadingBoxSide, loadingBoxSide));
    box->setBackgroundColor(Color(0, 0, 0, 0.8));
    box->setCornerRadius(10);

    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    spinner->startAnimating();

    auto label = std::make_shared<Label>();
    label->setFont(Font::boldSystemFontOfSize(16));
    label->setBackgroundColor(Color::clearColor());
    label->setTextColor(Color::whiteColor());
    label->setText(localizedString("Loading..."));
    label->sizeToFit();

    const Value& area = _defines["frame"];
    Size boxSize = box->frame().size;
    // Centred in the defines' "frame" size: a 320 by 460 area and the 120-point box give an origin
    // of (100, 170).
    box->setFrame(Rect((area["width"].real() - boxSize.width) / 2, (area["height"].real() - boxSize.height) / 2,
                       boxSize.width, boxSize.height));
    Size spinnerSize = spinner->frame().size;
    // The spinner sits one spinner height above the box's centre, and the label half a label
    // height below it.
    spinner->setFrame(Rect((boxSize.width - spinnerSize.width) / 2,
                           (boxSize.height - spinnerSize.height) / 2 - spinnerSize.height, spinnerSize.width,
                           spinnerSize.height));
    Size labelSize = label->frame().size;
    label->setFrame(Rect((boxSize.width - labelSize.width) / 2,
                         labelSize.height / 2 + (boxSize.height - labelSize.height) / 2, labelSize.width,
                         labelSize.height));

    box->addSubview(spinner);
    box->addSubview(label);
    view()->addSubview(box);
    _spinner = spinner;
    _loadingLabel = label;
    _loadingIndicatorBackground = box;
}

void GXUIViewController::hideLoadingIndicators() {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(false);
    if (!_spinner) {
        return;
    }
    _spinner->stopAnimating();
    // Removing the box takes the spinner and label with it; the resets let a later show build a
    // new box.
    _loadingIndicatorBackground->removeFromSuperview();
    _spinner.reset();
    _loadingLabel.reset();
    _loadingIndicatorBackground.reset();
}

void GXUIViewController::trackPageviewWithString(const std::string& page) {
    // Only the page is escaped; the prefix is used as stored.
    std::string path = _pagetrackingPrefix + GXPercentEscapes::stringByAddingPercentEscapes(page);
    GANTrackerError error;
    if (!GANTracker::sharedTracker()->trackPageview(path, &error)) {
        Log::line(stringWithFormat("Feil: %@", {error.description()}));
    }
}
