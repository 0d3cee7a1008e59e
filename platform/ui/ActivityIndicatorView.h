/*
 * Declares the spinner view: a style that fixes its size, an animating flag, an optional color,
 * and a hidesWhenStopped setting. Visibility follows from the last two: startAnimating always
 * shows it. stopAnimating hides it only when hidesWhenStopped is set.
 */
#pragma once

#include "platform/ui/View.h"

namespace platform {

// The spinning wheel. By default it hides while stopped.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White);

    Style activityIndicatorViewStyle() const { return _style; }
    void setActivityIndicatorViewStyle(Style style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return _animating; }
    bool hidesWhenStopped() const { return _hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    // Empty until setColor is called; there is no way to clear it again.
    const std::optional<Color>& color() const { return _color; }
    void setColor(const Color& color) { _color = color; }

    std::string kindName() const override { return "spinner"; }

private:
    Style _style;
    bool _animating = false;
    bool _hidesWhenStopped = true;
    std::optional<Color> _color;
};

}  // namespace platform
