#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class AlertViewDelegate;

// A message in a box over the screen with buttons. The cancel button, when
// there is one, has index 0; the others follow in order.
class AlertView : public View {
public:
    AlertView(const std::string& title, const std::string& message, const std::shared_ptr<AlertViewDelegate>& delegate,
              const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return _title; }
    void setTitle(const std::string& title) { _title = title; }
    const std::string& message() const { return _message; }
    void setMessage(const std::string& message) { _message = message; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<AlertViewDelegate>& delegate) { _delegate = delegate; }

    int addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return _buttons; }
    int numberOfButtons() const { return static_cast<int>(_buttons.size()); }
    int cancelButtonIndex() const { return _cancelButtonIndex; }
    void setCancelButtonIndex(int index) { _cancelButtonIndex = index; }
    int firstOtherButtonIndex() const;

    // Shows it over everything (it stays alive while shown).
    void show();
    bool isVisible() const;
    // The reader presses a button: clicked, will dismiss, did dismiss.
    bool pressButtonAtIndex(int index);
    bool pressButtonWithTitle(const std::string& title);
    // Dismissed by the program: will dismiss, did dismiss.
    void dismissWithClickedButtonIndex(int index, bool animated);

    std::string kindName() const override { return "alert"; }

private:
    static void showNextWaitingAlert();

    std::string _title;
    std::string _message;
    std::weak_ptr<AlertViewDelegate> _delegate;
    std::vector<std::string> _buttons;
    int _cancelButtonIndex = -1;
};

}  // namespace platform
