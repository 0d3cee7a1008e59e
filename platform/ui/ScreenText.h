#pragma once

#include <memory>
#include <string>

namespace platform {

class Window;

// The screen as an indented text tree, for tests and the program: the
// navigation bar (title and buttons), what shows of the current screen
// (tables with their sections and visible rows, labels, buttons, spinners,
// fields…), the tab bar with the selected tab in brackets, and the alerts and
// action sheets on top. Only what a reader can see is written. A row of a
// form (one holding a text field or text view) also shows what was typed or
// the placeholder, and the pictures in it by name.
//
//   navigation bar "Blog"
//     left image:logo.png
//     right "Refresh"
//   table plain
//     section "Headlines"
//       row "Storm in the north" "12. mai" >
//       row "Name" text field "Kari"
//   tab bar: News | Video | Programs | Live | [More]
//   alert "Error loading content": "The server is not responding." [OK]
class ScreenText {
public:
    static std::string describe();  // the key window
    static std::string describe(const std::shared_ptr<Window>& window);
};

}  // namespace platform
