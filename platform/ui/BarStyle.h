#pragma once

namespace platform {

// The look of navigation bars, toolbars and the status bar.
enum class BarStyle { Default, Black, BlackTranslucent };

// Bar background pictures are set per bar height (upright and landscape phone).
enum class BarMetrics { Default, LandscapePhone };

}  // namespace platform
