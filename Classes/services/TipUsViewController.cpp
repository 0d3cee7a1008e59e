/*
 * The Tip us screen builds its form (message with preview, photo button, explanation, name and
 * phone) into a TipUsTableView, takes one fresh position fix, lifts the view above the keyboard,
 * lets the reader pick a picture or video, and sends the tip. An inner Events object receives
 * every delegate and button callback and passes it to the screen. Sending runs prepareHTTPPost,
 * then prepareImageForPost after a short delay, then sendHTTPPost, then postDidEnd. _sending and
 * the overlay block a second send until the answer's alert. _tipSalt stays the same across retries
 * of one tip and changes only after a 200.
 */
#include "Classes/services/TipUsViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Classes/services/TipUsPost.h"
#include "Classes/services/TipUsTableView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLFetch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LocationManager.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/Window.h"

using namespace platform;

// What the form's controls, the location service, the sheet and the picker
// report, handed on to the screen that owns this object.
class TipUsViewController::Events : public TextFieldDelegate,
                                    public TextViewDelegate,
                                    public LocationManagerDelegate,
                                    public ActionSheetDelegate,
                                    public ImagePickerControllerDelegate {
public:
    explicit Events(TipUsViewController& screen) : _screen(screen) {}

    void send() { _screen.prepareHTTPPost(); }
    void addPhoto() { _screen.showPhotoActionSheet(); }

    void textFieldDidBeginEditing(TextField& field) override { _screen.textFieldDidBeginEditing(field); }
    void textFieldDidEndEditing(TextField& field) override { _screen.textFieldDidEndEditing(field); }
    // Return on a name or phone field only closes the keyboard.
    bool textFieldShouldReturn(TextField& field) override {
        field.resignFirstResponder();
        return true;
    }
    void textViewDidBeginEditing(TextView& textView) override { _screen.textViewDidBeginEditing(textView); }
    void textViewDidEndEditing(TextView& textView) override { _screen.textViewDidEndEditing(textView); }
    bool shouldChangeTextInRange(TextView& textView, TextRange, const std::string& text) override {
        // A return typed alone into the message closes the keyboard and is not inserted; pasted
        // text that contains line breaks is still accepted.
        if (text == "\n") {
            textView.resignFirstResponder();
            return false;
        }
        return true;
    }
    // Only the newest location is used; the previous one is ignored.
    void didUpdateToLocation(LocationManager&, const Location& location, const std::optional<Location>&) override {
        _screen.locationUpdated(location);
    }
    void didFailWithError(LocationManager&, const Error& error) override { _screen.locationFailed(error.code()); }
    void clickedButtonAtIndex(ActionSheet&, int buttonIndex) override { _screen.actionSheetChoice(buttonIndex); }
    void didFinishPickingMediaWithInfo(ImagePickerController& picker, const PickedMediaInfo& info) override {
        _screen.didFinishPickingMedia(picker, info);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override { _screen.didCancelPicking(picker); }

private:
    TipUsViewController& _screen;
};

namespace {

constexpr double keyboardAnimationDuration = 0.3;
// These are the keyboard heights in points that keyboardDistance scales, the first for portrait
// and the second for landscape.
constexpr double portraitKeyboardHeight = 216;
constexpr double landscapeKeyboardHeight = 162;
// A field whose centre lies in the top fifth of the view does not move it; between there and four
// fifths the lift grows linearly.
constexpr double minimumScrollFraction = 0.2;
constexpr double scrollFractionRange = 0.6;  // up to four fifths of the height
constexpr double jpegQuality = 0.5;
constexpr const char* pictureFileName = "fromiPhone.jpg";

// Returns empty when Info.plist is not in the bundle, and fieldsForPost then leaves out "version".
std::string bundleVersion() {
    std::string path = Bundle::mainBundle()->pathForResource("Info", "plist");
    if (path.empty()) {
        return "";
    }
    return PropertyList::readFile(path).value["CFBundleVersion"].string();
}

// Five decimals: 51.5 gives "51.50000".
std::string coordinate(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", degrees);
    return text;
}

std::shared_ptr<TextField> makeField(double x, bool capitalisesWords) {
    // Each field spans from x to 290; x = 80 gives a width of 210.
    auto field = std::make_shared<TextField>(Rect(x, 9, 290 - x, 24));
    field->setBackgroundColor(Color::whiteColor());
    field->setFont(Font::systemFontOfSize(17));
    field->setReturnKeyType(TextField::ReturnKeyType::Done);
    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(14);
    field->setAutocapitalizationType(capitalisesWords ? TextField::AutocapitalizationType::Words
                                                      : TextField::AutocapitalizationType::None);
    return field;
}

std::shared_ptr<View> fieldRow(const std::string& title, const std::shared_ptr<TextField>& field) {
    // The row is 300 by 40, matching the height TipUsTableView gives section 3.
    auto row = std::make_shared<View>(Rect(0, 0, 300, 40));
    row->setBackgroundColor(Color::clearColor());
    auto label = std::make_shared<Label>(Rect(10, 9, 70, 24));
    label->setText(localizedString(title));
    label->setFont(Font::boldSystemFontOfSize(14));
    label->setBackgroundColor(Color::clearColor());
    row->addSubview(label);
    row->addSubview(field);
    return row;
}

}  // namespace

TipUsViewController::TipUsViewController(const Value& defines)
    : _defines(defines),
      _events(std::make_shared<Events>(*this)),
      _tipSalt(platform::Crypto::hexString(platform::Crypto::randomBytes(16))) {
    setTitle(localizedString("Tip Vela"));
    makeForm();
    _locationManager = std::make_shared<LocationManager>();
    _locationManager->setDelegate(_events);
    _locationManager->setDesiredAccuracy(LocationManager::AccuracyHundredMeters);
    // The position is looked for from construction on, not from the screen's first appearance.
    _locationManager->startUpdatingLocation();
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        localizedString("Send tip"), BarButtonItem::Style::Done, TargetAction(_events, &Events::send)));
}

TipUsViewController::~TipUsViewController() {
    if (_locationManager) {
        _locationManager->stopUpdatingLocation();
    }
}

void TipUsViewController::makeForm() {
    _messageField = std::make_shared<TextView>(Rect(5, 5, 210, 80));
    _messageField->setFont(Font::systemFontOfSize(14));
    _messageField->setReturnKeyType(TextField::ReturnKeyType::Done);
    _messageField->setText(localizedString("Your tip"));
    _messageField->setTextColor(Color::lightGrayColor());
    _messageField->setDelegate(_events);
    _imageView = std::make_shared<ImageView>(Rect(250, 25, 40, 40));
    auto messageRow = std::make_shared<View>(Rect(0, 0, 300, 90));
    messageRow->setBackgroundColor(Color::clearColor());
    messageRow->addSubview(_messageField);
    messageRow->addSubview(_imageView);

    std::shared_ptr<View> photoRow = std::make_shared<View>(Rect(0, 0, 300, 30));
    photoRow->setBackgroundColor(Color::clearColor());
    // The photo button exists only when the device model is "iPhone"; elsewhere the photo row
    // stays empty.
    if (Device::currentDevice()->model() == "iPhone") {
        _photoButton = std::make_shared<Button>(Button::Type::Custom);
        _photoButton->setFrame(Rect(0, 0, 300, 30));
        _photoButton->setBackgroundImage(Image::named("addPhotoButton.png"), ControlState::Normal);
        _photoButton->setTitle(localizedString("Add photo or video"), ControlState::Normal);
        _photoButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
        _photoButton->titleLabel()->setFont(Font::boldSystemFontOfSize(13));
        _photoButton->titleLabel()->setShadowColor(Color::darkGrayColor());
        _photoButton->titleLabel()->setShadowOffset(Size{0, -1});
        _photoButton->addTarget(TargetAction(_events, &Events::addPhoto), ControlEvents::TouchUpInside);
        photoRow->addSubview(_photoButton);
    }

    auto explanation = std::make_shared<Label>(Rect(10, 0, 280, 50));
    explanation->setText(localizedString("Tip us text"));
    explanation->setNumberOfLines(3);
    explanation->setFont(Font::systemFontOfSize(12));
    explanation->setBackgroundColor(Color::clearColor());

    _nameField = makeField(80, true);
    _nameField->setDelegate(_events);
    _phoneField = makeField(80, false);
    _phoneField->setKeyboardType(TextField::KeyboardType::PhonePad);
    _phoneField->setDelegate(_events);

    _tableView = std::make_shared<TipUsTableView>(Rect(0, 0, 320, 367), TableView::Style::Grouped);
    // The section order must match TipUsTableView::heightOfRowInSection: 90 for the message, 30
    // for the photo row, 50 for the explanation, and 40 for each field row.
    _tableView->setSubViews(
        {{messageRow}, {photoRow}, {explanation}, {fieldRow("Name", _nameField), fieldRow("Phone", _phoneField)}});
}

void TipUsViewController::loadView() {
    auto view = std::make_shared<View>(Rect(0, 0, 320, 367));
    view->setBackgroundColor(Color::groupTableViewBackgroundColor());
    view->addSubview(_tableView);
    setView(view);
}

void TipUsViewController::viewWillDisappear(bool animated) {
    VelaBaseViewController::viewWillDisappear(animated);
    if (isViewLoaded()) {
        // Ends any editing, so an open name or phone field runs textFieldDidEndEditing and the
        // view moves back before the screen leaves.
        view()->endEditing(true);
    }
}

// ---- The position ----

void TipUsViewController::locationUpdated(const Location& location) {
    // A fix timestamped more than freshestFixAge seconds from now, in either direction, is skipped
    // and updates go on; the first fresh fix is kept and updates stop.
    if (std::fabs(location.timestamp.timeIntervalSinceNow()) > freshestFixAge) {
        return;
    }
    _latitude = location.latitude;
    _longitude = location.longitude;
    _locationManager->stopUpdatingLocation();
}

void TipUsViewController::locationFailed(int code) {
    // Only a denial stops updates; other failures leave the manager trying.
    if (code == LocationManager::DeniedError) {
        _locationManager->stopUpdatingLocation();
    }
}

// ---- The keyboard and the message's placeholder ----

int TipUsViewController::keyboardDistance(double centreY, double viewTop, double viewHeight, bool landscape) {
    // Example, portrait with view top 0 and height 367: a centre at 150 gives (150 − 73.4) / 220.2
    // ≈ 0.348, and 0.348 × 216 gives 75 points. A centre at 300 clamps to 1, giving 216.
    double numerator = centreY - viewTop - minimumScrollFraction * viewHeight;
    double denominator = scrollFractionRange * viewHeight;
    // A zero-height view gives no lift instead of a division by zero.
    double fraction = denominator > 0 ? std::clamp(numerator / denominator, 0.0, 1.0) : 0.0;
    return static_cast<int>(std::floor(fraction * (landscape ? landscapeKeyboardHeight : portraitKeyboardHeight)));
}

void TipUsViewController::editingBeganAt(const View& field) {
    if (!isViewLoaded()) {
        return;
    }
    // Both rects are converted to window coordinates so that the field's centre and the view's top
    // are compared in the same space.
    Rect fieldRect = field.convertRectToWindow(Rect(0, 0, field.frame().width(), field.frame().height()));
    Rect viewRect = view()->convertRectToWindow(Rect(0, 0, view()->frame().width(), view()->frame().height()));
    InterfaceOrientation orientation = interfaceOrientation();
    bool landscape = orientation == InterfaceOrientation::LandscapeLeft ||
                     orientation == InterfaceOrientation::LandscapeRight;
    double centre = fieldRect.y() + fieldRect.height() / 2;
    // The previous lift is undone before the new one is applied, so moving from one field to
    // another does not add the lifts together.
    moveView(-_animatedDistance);
    _animatedDistance = keyboardDistance(centre, viewRect.y(), viewRect.height(), landscape);
    moveView(_animatedDistance);
}

// A positive distance moves the view up, because it is subtracted from the origin; zero does
// nothing.
void TipUsViewController::moveView(int distance) {
    if (distance == 0 || !isViewLoaded()) {
        return;
    }
    auto moved = view();
    // The view is captured by its shared pointer, so the animation holds on to it until it runs.
    View::animateWithDuration(keyboardAnimationDuration, [moved, distance] {
        Rect frame = moved->frame();
        frame.origin.y -= distance;
        moved->setFrame(frame);
    });
}

void TipUsViewController::textFieldDidBeginEditing(TextField& field) { editingBeganAt(field); }

void TipUsViewController::textFieldDidEndEditing(TextField&) {
    moveView(-_animatedDistance);
    _animatedDistance = 0;
}

// Only the name and phone fields lift the view; the message view just swaps its grey placeholder
// for empty black text.
void TipUsViewController::textViewDidBeginEditing(TextView& textView) {
    if (textView.text() == localizedString("Your tip")) {
        textView.setText("");
        textView.setTextColor(Color::blackColor());
    }
}

void TipUsViewController::textViewDidEndEditing(TextView& textView) {
    if (textView.text().empty()) {
        textView.setText(localizedString("Your tip"));
        textView.setTextColor(Color::lightGrayColor());
    }
}

bool TipUsViewController::isPlaceholderShown() const {
    // Both the text and the grey colour must match, so a reader who types the placeholder words
    // themselves still sends them.
    return _messageField->text() == localizedString("Your tip") &&
           _messageField->textColor() == Color::lightGrayColor();
}

// ---- Picking a photo or a video ----

void TipUsViewController::showPhotoActionSheet() {
    // The sheet has a Cancel button and two choices, with an empty destructive title.
    _actionSheet = std::make_shared<ActionSheet>(
        localizedString("Add photo"), _events, localizedString("Cancel"), "",
        std::vector<std::string>{localizedString("Take Photo or Video"), localizedString("Choose Existing")});
    _actionSheet->showInView(view());
}

void TipUsViewController::actionSheetChoice(int buttonIndex) {
    if (!_actionSheet || buttonIndex < 0 || buttonIndex >= _actionSheet->numberOfButtons()) {
        return;
    }
    // The choice is found by its title, not its position, so Cancel and any other title end here.
    std::string choice = _actionSheet->buttonTitleAtIndex(buttonIndex);
    ImagePickerController::SourceType source;
    if (choice == localizedString("Take Photo or Video")) {
        source = ImagePickerController::SourceType::Camera;
    } else if (choice == localizedString("Choose Existing")) {
        source = ImagePickerController::SourceType::PhotoLibrary;
    } else {
        return;  // Cancel
    }
    // An unavailable source, such as a missing camera, leaves the screen as it was.
    if (!ImagePickerController::isSourceTypeAvailable(source)) {
        return;
    }
    _picker = std::make_shared<ImagePickerController>();
    _picker->setDelegate(_events);
    _picker->setSourceType(source);
    // Every media type the source offers is allowed, so both photos and videos can be picked.
    _picker->setMediaTypes(ImagePickerController::availableMediaTypesForSourceType(source));
    if (source == ImagePickerController::SourceType::Camera) {
        _picker->setShowsCameraControls(true);
    }
    presentModalViewController(_picker, true);
}

Rect TipUsViewController::previewFrameForImageSize(Size size) {
    // A wider-than-tall image gets a 70×45 preview; a tall or square one gets 45×70.
    return size.width > size.height ? Rect(220, 22, 70, 45) : Rect(240, 10, 45, 70);
}

void TipUsViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMediaInfo& info) {
    if (info.mediaType == PickedMediaInfo::movieType) {
        _videoURL = info.mediaURL;
        // The headless toolkit draws nothing: the picker's snapshot is a dark
        // frame of its view's width and its height less 100 points.
        Rect frame = picker.view()->frame();
        // For example, a 320×480 picker view gives a 320×380 snapshot filled with bytes of 32. The
        // max with 1 keeps a tiny view from giving an empty image.
        int width = std::max(1, static_cast<int>(frame.width()));
        int height = std::max(1, static_cast<int>(frame.height()) - 100);
        auto snapshot = std::make_shared<Image>(
            width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 32));
        snapshot->setName(std::filesystem::path(_videoURL).filename().string());  // for screen dumps
        _imageView->setImage(snapshot);
        _type = "video";
    } else {
        _imageView->setImage(info.editedImage ? info.editedImage : info.originalImage);
        _type = "image";
        // A picked picture replaces any earlier video, since fieldsForPost sends the video first
        // whenever _videoURL is set.
        _videoURL.clear();
    }
    if (auto image = _imageView->image()) {
        _imageView->setFrame(previewFrameForImageSize(Size{image->width(), image->height()}));
    }
    picker.dismissModalViewControllerAnimated(true);
}

void TipUsViewController::didCancelPicking(ImagePickerController& picker) {
    picker.dismissModalViewControllerAnimated(true);
}

// ---- Sending ----

void TipUsViewController::prepareHTTPPost() {
    // One tip at a time: a send asked for again before the first has its
    // answer (a second tap on the button) is the same tip, not another.
    if (_sending) {
        return;
    }
    // _sending is cleared only in removeOverlay, which every path of the send reaches.
    _sending = true;
    if (isViewLoaded()) {
        view()->endEditing(true);
    }
    showOverlay();
    // Later, so that the overlay is drawn before the main thread waits for the server.
    RunLoop::main().performAfterDelay(0.1, bindWeak(std::weak_ptr<TipUsViewController>(sharedAs<TipUsViewController>()),
                                                    &TipUsViewController::prepareImageForPost));
}

void TipUsViewController::showOverlay() {
    auto window = isViewLoaded() ? view()->window() : nullptr;
    // The overlay covers the whole window when there is one, otherwise the view; nothing is shown
    // when the view is not loaded, and a second call adds no second overlay.
    std::shared_ptr<View> host = window ? std::static_pointer_cast<View>(window) : (isViewLoaded() ? view() : nullptr);
    if (!host || _overlay) {
        return;
    }
    _overlay = std::make_shared<View>(Rect(0, 0, host->frame().width(), host->frame().height()));
    _overlay->setBackgroundColor(Color::blackColor());
    _overlay->setAlpha(0.7);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    spinner->setFrame(Rect(host->frame().width() / 2 - 10, host->frame().height() / 2 - 10, 20, 20));
    spinner->startAnimating();
    _overlay->addSubview(spinner);
    host->addSubview(_overlay);
}

void TipUsViewController::removeOverlay() {
    // Clearing _sending here is what allows the next send.
    _sending = false;
    if (_overlay) {
        _overlay->removeFromSuperview();
        _overlay.reset();
    }
}

Value TipUsViewController::fieldsForPost() const {
    Value fields = Value::dictionary();
    if (std::string version = bundleVersion(); !version.empty()) {
        fields.set("version", version);
    }
    // The name is always set, even when empty, so that prepareImageForPost can refuse an empty
    // one.
    fields.set("name", _nameField->text());
    if (!_phoneField->text().empty()) {
        fields.set("phone", _phoneField->text());
    }
    // The untouched placeholder is no tip of the reader's.
    if (!_messageField->text().empty() && !isPlaceholderShown()) {
        fields.set("text", _messageField->text());
    }
    // A coordinate of exactly 0 means no fix was kept, so it is left out.
    if (_latitude != 0) {
        fields.set("lat", coordinate(_latitude));
    }
    if (_longitude != 0) {
        fields.set("long", coordinate(_longitude));
    }
    // A video takes precedence over a picture, and goes as a file field that is read while it is
    // sent.
    if (!_videoURL.empty()) {
        fields.set("video", TipUsPost::fileField(_videoURL));
    } else if (_type == "image" && _imageView->image()) {
        fields.set("image",
                   TipUsPost::imageField(_imageView->image()->JPEGRepresentation(jpegQuality), pictureFileName));
    }
    fields.set("app", _defines["tipUs"]["app"].string());
    // The id is computed last, so it covers every other field, including version, app and
    // position.
    fields.set(TipUsPost::tipIdField, TipUsPost::tipIdFor(fields, _tipSalt));
    return fields;
}

Data TipUsViewController::dataForPOSTWithDictionary(const Value& fields, const std::string& boundary) {
    return TipUsPost::dataForPOSTWithDictionary(fields, boundary);
}

void TipUsViewController::prepareImageForPost() {
    Value fields = fieldsForPost();
    // A missing name ends the send here, with the overlay removed before the alert.
    if (fields["name"].stringRef().empty()) {
        removeOverlay();
        showAlert("Please fill out all required values");
        return;
    }
    URLRequest request;
    if (!TipUsPost::requestForFields(_defines["tipUs"]["sendURL"].string(), fields, request)) {
        // The picked video has gone from the phone: nothing complete can be sent.
        removeOverlay();
        showAlert("Message sending failed");
        return;
    }
    sendHTTPPost(request);
}

// The overlay stays until the answer has come; the main thread goes on.
void TipUsViewController::sendHTTPPost(const URLRequest& request) {
    // The request's URL is bound in as the address postDidEnd records, and the weak binding skips
    // the callback if the screen has gone.
    URLFetch::fetch(request, bindWeak(std::weak_ptr<TipUsViewController>(sharedAs<TipUsViewController>()),
                                      &TipUsViewController::postDidEnd, request.URL()));
}

void TipUsViewController::postDidEnd(const std::string& address, URLConnection::Result result) {
    // No response gives status 0, which alertTitleFor turns into a failure or "may have been
    // sent", depending on the error.
    int status = result.response ? result.response->statusCode() : 0;
    Log::line("TipUs Post statuscode: " + std::to_string(status));
    if (status == 200) {
        auto defaults = UserDefaults::standardUserDefaults();
        defaults->removeObjectForKey("tipMessage");
        defaults->synchronize();
        EventRecorder::record("tip", address);
        // A new salt after a 200 gives the next tip a new id; after a failure the old salt stays,
        // so a resend keeps the same id.
        _tipSalt = platform::Crypto::hexString(platform::Crypto::randomBytes(16));
    }
    showAlert(TipUsPost::alertTitleFor(status, result.error));
    // The overlay goes, and sending is allowed again, only once the answer's alert is shown.
    removeOverlay();
}

void TipUsViewController::showAlert(const std::string& title) {
    auto alert = std::make_shared<AlertView>(localizedString(title), "", nullptr, localizedString("Ok"));
    alert->show();
}
