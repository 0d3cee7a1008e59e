#pragma once

namespace platform {
class Button;
class Label;
class SegmentedControl;
class TabBarController;
class TextView;
}  // namespace platform

// Replaces the texts a control shows with their translations from the
// application's string table (the English wording is the key), for screens
// whose texts are set in their layout: a button's normal-state title, a
// label's or text view's text, every segment title, and every tab bar item
// title of a tab bar controller (the tabs in the bar, those under More and
// the More tab itself). Each text is translated once per call.
void GXLocalize(platform::Button& button);
void GXLocalize(platform::Label& label);
void GXLocalize(platform::SegmentedControl& control);
void GXLocalize(platform::TabBarController& controller);
void GXLocalize(platform::TextView& textView);
