#pragma once

#include <string>
#include <vector>

namespace platform {

// How text that does not fit is broken or shortened.
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };

// Sizes of text as the system font sets it. Liberation Sans (regular and bold)
// has the metrics of the phone's system font, so widths, line heights and the
// points where lines wrap come out as on the device. Faces and glyph advances
// are kept once read; safe to use from any thread.
class TextMeasurement {
public:
    struct Font {
        bool bold = false;
        double pointSize = 17;
    };

    struct Layout {
        double width = 0;   // of the widest line, rounded up to whole points
        double height = 0;  // lines × line height, rounded up
        int numberOfLines = 0;
        bool truncated = false;
        std::vector<std::string> lines;  // as set, with "…" where shortened
    };

    // One line, nothing broken or shortened.
    static Layout sizeWithFont(const std::string& text, const Font& font);

    // Broken into lines no wider than `width` (word wrapping breaks between
    // words, and inside a word only when it alone is too wide), at most as many
    // lines as fit in `height` and, when `maximumLines` > 0, no more than that.
    // Text that does not fit ends the last line, shortened as `mode` says.
    static Layout sizeWithFont(const std::string& text, const Font& font, double width, double height,
                               LineBreakMode mode, int maximumLines = 0);

    static double lineHeight(const Font& font);
    static double ascender(const Font& font);
    static double widthOfText(const std::string& text, const Font& font);  // unrounded

    // Whether the font files could be read (when not, every text measures zero).
    static bool fontsAvailable();
    static std::string fontPath(bool bold);
};

}  // namespace platform
