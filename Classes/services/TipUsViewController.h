#pragma once

#include <memory>
#include <string>

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "screens/VelaBaseViewController.h"

namespace platform {
class ActionSheet;
class ActivityIndicatorView;
class AlertView;
class Button;
class ImagePickerController;
class ImageView;
class Label;
class LocationManager;
class TextField;
class TextView;
class View;
struct Location;
struct PickedMediaInfo;
}  // namespace platform

class TipUsTableView;

// The Tip us tab's root: a form for a tip to the newsroom (text, name, phone,
// a photo or a video, the phone's position), sent in one multipart POST to
// the module's "tipUs" → "sendURL", with the outcome in an alert. The form
// keeps what was typed and picked until it is replaced.
class TipUsViewController : public VelaBaseViewController {
public:
    explicit TipUsViewController(const platform::Value& defines);
    ~TipUsViewController() override;

    const platform::Value& defines() const { return _defines; }

    void loadView() override;
    void viewWillDisappear(bool animated) override;

    // Sending: the overlay first, the fields 0.1 s later, then the POST.
    void prepareHTTPPost();
    void prepareImageForPost();
    void sendHTTPPost(const platform::URLRequest& request);
    void postDidEnd(const std::string& address, platform::URLConnection::Result result);

    // The field dictionary of the form as it stands (see TipUsPost for file and picture fields).
    platform::Value fieldsForPost() const;
    static platform::Data dataForPOSTWithDictionary(const platform::Value& fields, const std::string& boundary);

    // Picking.
    void showPhotoActionSheet();
    void actionSheetChoice(int buttonIndex);
    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMediaInfo& info);
    void didCancelPicking(platform::ImagePickerController& picker);
    static platform::Rect previewFrameForImageSize(platform::Size size);

    // The keyboard: how far the screen moves up for a field centred at `centreY` (window coordinates).
    static int keyboardDistance(double centreY, double viewTop, double viewHeight, bool landscape);
    void textFieldDidBeginEditing(platform::TextField& field);
    void textFieldDidEndEditing(platform::TextField& field);
    void textViewDidBeginEditing(platform::TextView& textView);
    void textViewDidEndEditing(platform::TextView& textView);

    // The position: the first fix no older than this many seconds is kept.
    static constexpr double freshestFixAge = 4;
    void locationUpdated(const platform::Location& location);
    void locationFailed(int code);

    const std::shared_ptr<platform::TextView>& messageField() const { return _messageField; }
    const std::shared_ptr<platform::TextField>& nameField() const { return _nameField; }
    const std::shared_ptr<platform::TextField>& phoneField() const { return _phoneField; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return _imageView; }
    const std::shared_ptr<platform::Button>& photoButton() const { return _photoButton; }
    const std::shared_ptr<TipUsTableView>& tableView() const { return _tableView; }
    const std::shared_ptr<platform::ImagePickerController>& picker() const { return _picker; }
    const std::shared_ptr<platform::View>& overlay() const { return _overlay; }
    bool isSending() const { return _sending; }
    const std::string& type() const { return _type; }
    const std::string& videoURL() const { return _videoURL; }
    double latitude() const { return _latitude; }
    double longitude() const { return _longitude; }
    int animatedDistance() const { return _animatedDistance; }
    const std::shared_ptr<platform::LocationManager>& locationManager() const { return _locationManager; }

    class Events;

private:
    void makeForm();
    void showOverlay();
    void removeOverlay();
    void showAlert(const std::string& title);
    void moveView(int distance);
    void editingBeganAt(const platform::View& field);
    bool isPlaceholderShown() const;

    platform::Value _defines;
    std::shared_ptr<Events> _events;
    std::shared_ptr<TipUsTableView> _tableView;
    std::shared_ptr<platform::TextView> _messageField;
    std::shared_ptr<platform::TextField> _nameField;
    std::shared_ptr<platform::TextField> _phoneField;
    std::shared_ptr<platform::ImageView> _imageView;
    std::shared_ptr<platform::Button> _photoButton;
    std::shared_ptr<platform::View> _overlay;
    std::shared_ptr<platform::ActionSheet> _actionSheet;
    std::shared_ptr<platform::ImagePickerController> _picker;
    std::shared_ptr<platform::LocationManager> _locationManager;
    std::string _type;
    std::string _videoURL;
    double _latitude = 0;
    double _longitude = 0;
    int _animatedDistance = 0;
    bool _sending = false;
    // Makes the tip's id: the same tip sent again after a lost answer is kept once.
    std::string _tipSalt;
};
