/*
 * Measures and lays out UTF-8 text with FreeType, using a regular and a bold face that are loaded
 * once into a process-wide Fonts object. Every public call builds a Measurer, which holds the
 * Fonts mutex while it lives and scales cached font-unit advances to points. Laid-out text is
 * decoded to UTF-32 and broken greedily into lines by breakLines. The lines are then cut to the
 * allowed count, and any line still too wide, or the last line when text was dropped, is passed to
 * shorten. Shown lines are encoded back to UTF-8 into the Layout.
 */
#include "platform/foundation/TextMeasurement.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

constexpr const char* regularFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* boldFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr char32_t ellipsis = U'\u2026';

// Metrics of one face in font units; advances are read once per character.
struct FaceMetrics {
    FT_Face face = nullptr;
    // Kept when a face fails to open, so the scale stays finite while height and ascender stay 0.
    double unitsPerEm = 2048;
    double height = 0;
    double ascender = 0;
    std::unordered_map<char32_t, double> advances;
};

struct Fonts {
    std::mutex mutex;
    FT_Library library = nullptr;
    FaceMetrics faces[2];
    bool available = false;

    Fonts() {
        if (FT_Init_FreeType(&library) != 0) {
            return;
        }
        // && skips the bold face when the regular one fails, and available is true only when both
        // open.
        available = open(faces[0], regularFontPath) && open(faces[1], boldFontPath);
    }
    ~Fonts() {
        for (auto& metrics : faces) {
            if (metrics.face) {
                FT_Done_Face(metrics.face);
            }
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }

    bool open(FaceMetrics& metrics, const char* path) {
        if (FT_New_Face(library, path, 0, &metrics.face) != 0) {
            // Resetting to null makes advance answer 0 and keeps the destructor from freeing this
            // face.
            metrics.face = nullptr;
            return false;
        }
        metrics.unitsPerEm = metrics.face->units_per_EM;
        metrics.height = metrics.face->height;
        metrics.ascender = metrics.face->ascender;
        return true;
    }

    // Advance of a character in font units.
    double advance(FaceMetrics& metrics, char32_t character) {
        if (!metrics.face) {
            return 0;
        }
        if (auto found = metrics.advances.find(character); found != metrics.advances.end()) {
            return found->second;
        }
        // FT_LOAD_NO_SCALE gives the advance in font units. A character the face lacks maps to
        // glyph 0 and gets that glyph's advance, and a failed read is cached as 0.
        FT_UInt glyph = FT_Get_Char_Index(metrics.face, character);
        FT_Fixed units = 0;
        if (FT_Get_Advance(metrics.face, glyph, FT_LOAD_NO_SCALE, &units) != 0) {
            units = 0;
        }
        double value = static_cast<double>(units);
        metrics.advances.emplace(character, value);
        return value;
    }
};

Fonts& fonts() {
    // Built once, on first use, by any caller; a function-local static is initialized safely
    // across threads.
    static Fonts shared;
    return shared;
}

std::u32string decode(const std::string& text) {
    std::u32string characters;
    characters.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4.
        // Stray continuation bytes and 0xF8 and above give 0.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        // A bad or cut-off sequence becomes U+FFFD, and decoding restarts at the very next byte.
        if (length == 0 || i + length > text.size()) {
            characters.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // 0x7F >> length keeps the lead byte's payload bits. For "é" (C3 A9): 0xC3 & 0x1F = 3,
        // then (3 << 6) | 0x29 = 0xE9.
        char32_t value = length == 1 ? byte : byte & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            characters.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        characters.push_back(value);
        i += length;
    }
    return characters;
}

// The inverse of decode; the value range picks one to four bytes.
std::string encode(const std::u32string& characters) {
    std::string text;
    for (char32_t c : characters) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Widths of characters in points for one font, read under the fonts' lock.
class Measurer {
public:
    // Members are set in declaration order, so the lock is held before the face is touched, and
    // _scale reads _metrics after it is bound. At 17 points and 2048 units per em, an advance of
    // 1139 units is about 9.45 points.
    explicit Measurer(const TextMeasurement::Font& font)
        : _fonts(fonts()),
          _lock(_fonts.mutex),
          _metrics(_fonts.faces[font.bold ? 1 : 0]),
          _scale(font.pointSize / _metrics.unitsPerEm) {}

    // A newline measures 0, so text holding "\n" adds nothing for it.
    double width(char32_t c) { return c == U'\n' ? 0 : _fonts.advance(_metrics, c) * _scale; }
    double width(const std::u32string& text, std::size_t from, std::size_t to) {
        double total = 0;
        for (std::size_t i = from; i < to; ++i) {
            total += width(text[i]);
        }
        return total;
    }
    double lineHeight() const { return _metrics.height * _scale; }
    double ascender() const { return _metrics.ascender * _scale; }

private:
    Fonts& _fonts;
    std::lock_guard<std::mutex> _lock;
    FaceMetrics& _metrics;
    double _scale;
};

struct Line {
    std::size_t begin;
    std::size_t end;   // trailing spaces excluded
    std::size_t next;  // where the following line starts
};

std::size_t withoutTrailingSpaces(const std::u32string& text, std::size_t begin, std::size_t end) {
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return end;
}

// Greedy line breaking of the whole text; "\n" always ends a line. Spaces
// where a line is broken belong to neither line.
std::vector<Line> breakLines(const std::u32string& text, Measurer& measurer, double maxWidth, bool betweenWordsFirst) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        double width = 0;
        std::size_t lastBreak = std::string::npos;  // just after a run of spaces
        std::size_t i = start;
        while (i < text.size() && text[i] != U'\n') {
            char32_t c = text[i];
            if (isSpace(c)) {
                width += measurer.width(c);
                // A break is recorded only after a space that follows a non-space on this line, so
                // leading spaces never form a break.
                if (withoutTrailingSpaces(text, start, i) > start) {
                    lastBreak = i + 1;
                }
                ++i;
                continue;
            }
            // Spaces never trigger a break. i > start lets a character too wide for any line still
            // take a line of its own, so each pass advances.
            if (width + measurer.width(c) > maxWidth + 1e-9 && i > start) {
                // CharacterWrap passes false here and cuts at the overflowing character, as does a
                // word with no earlier space.
                std::size_t cut = betweenWordsFirst && lastBreak != std::string::npos ? lastBreak : i;
                lines.push_back({start, withoutTrailingSpaces(text, start, cut), cut});
                start = cut;
                while (start < text.size() && isSpace(text[start])) {
                    ++start;
                }
                i = start;
                width = 0;
                lastBreak = std::string::npos;
                continue;
            }
            width += measurer.width(c);
            ++i;
        }
        // next points past the "\n", or one past the end on the final line.
        lines.push_back({start, withoutTrailingSpaces(text, start, i), i + 1});
        if (i >= text.size()) {
            break;
        }
        start = i + 1;
    }
    return lines;
}

// Fits `text` into `maxWidth`, marking what was left out with "…" for the
// truncating modes; `alwaysMark` marks even text that fits (more text follows).
std::u32string shorten(const std::u32string& text, Measurer& measurer, double maxWidth, LineBreakMode mode,
                       bool alwaysMark = false) {
    // With alwaysMark, even text that fits goes on to be shortened and marked.
    if (!alwaysMark && measurer.width(text, 0, text.size()) <= maxWidth + 1e-9) {
        return text;
    }
    // Non-truncating modes keep the longest prefix that fits, but at least one character, with no
    // "…".
    if (mode == LineBreakMode::Clip || mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap) {
        std::size_t end = 0;
        double width = 0;
        while (end < text.size() && width + measurer.width(text[end]) <= maxWidth + 1e-9) {
            width += measurer.width(text[end++]);
        }
        return text.substr(0, std::max<std::size_t>(end, 1));
    }
    // room is negative when "…" alone is wider than maxWidth. Then nothing fits, and the result is
    // only "…".
    double room = maxWidth - measurer.width(ellipsis);
    if (mode == LineBreakMode::TailTruncation) {
        std::size_t end = 0;
        double width = 0;
        while (end < text.size() && width + measurer.width(text[end]) <= room + 1e-9) {
            width += measurer.width(text[end++]);
        }
        end = withoutTrailingSpaces(text, 0, end);
        return text.substr(0, end) + ellipsis;
    }
    if (mode == LineBreakMode::HeadTruncation) {
        std::size_t begin = text.size();
        double width = 0;
        while (begin > 0 && width + measurer.width(text[begin - 1]) <= room + 1e-9) {
            width += measurer.width(text[--begin]);
        }
        return ellipsis + text.substr(begin);
    }
    // Middle: take from both ends in turn.
    std::size_t head = 0;
    std::size_t tail = text.size();
    double width = 0;
    bool fromHead = true;
    // Stops at the first character that does not fit, even if one from the other side might. With
    // "abcdef" at 10 each and room 45, it takes a, f, b, e and gives "ab…ef".
    while (head < tail) {
        char32_t c = fromHead ? text[head] : text[tail - 1];
        if (width + measurer.width(c) > room + 1e-9) {
            break;
        }
        width += measurer.width(c);
        fromHead ? ++head : --tail;
        fromHead = !fromHead;
    }
    return text.substr(0, head) + ellipsis + text.substr(tail);
}

}  // namespace

TextMeasurement::Layout TextMeasurement::sizeWithFont(const std::string& text, const Font& font) {
    Layout layout;
    if (text.empty()) {
        return layout;
    }
    Measurer measurer(font);
    std::u32string characters = decode(text);
    // Subtracting 1e-9 before ceil keeps a sum like 42.0000000001 from rounding up to 43. Lines
    // hold the input unchanged, "\n" included.
    layout.width = std::ceil(measurer.width(characters, 0, characters.size()) - 1e-9);
    layout.height = std::ceil(measurer.lineHeight() - 1e-9);
    layout.numberOfLines = 1;
    layout.lines.push_back(text);
    return layout;
}

TextMeasurement::Layout TextMeasurement::sizeWithFont(const std::string& text, const Font& font, double width,
                                                      double height, LineBreakMode mode, int maximumLines) {
    Layout layout;
    if (text.empty()) {
        return layout;
    }
    Measurer measurer(font);
    std::u32string characters = decode(text);
    double lineHeight = measurer.lineHeight();
    // The 1e-6 lets a height of exactly three lines count as 3 despite rounding. A zero line
    // height, as with no face, allows 1 line.
    double fitting = lineHeight > 0 ? std::floor(height / lineHeight + 1e-6) : 1;
    // Guards the int conversion when height is huge or infinite, and allows at least one line.
    int allowed = fitting >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                             : std::max(1, static_cast<int>(fitting));
    if (maximumLines > 0) {
        allowed = std::min(allowed, maximumLines);
    }
    std::vector<Line> lines = breakLines(characters, measurer, width, mode != LineBreakMode::CharacterWrap);
    bool overflow = static_cast<int>(lines.size()) > allowed;
    if (overflow) {
        lines.resize(allowed);
    }
    double widest = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const Line& line = lines[index];
        bool last = index + 1 == lines.size();
        std::u32string shown = characters.substr(line.begin, line.end - line.begin);
        // The last kept line, when lines were dropped, shows the rest of its paragraph. Truncating
        // modes shorten it with the mark even if it fits. Other modes keep only the line's own
        // characters.
        if (last && overflow) {
            // The last line takes the rest of its paragraph, shortened as asked.
            std::size_t paragraphEnd = characters.find(U'\n', line.begin);
            std::u32string rest = characters.substr(
                line.begin, (paragraphEnd == std::u32string::npos ? characters.size() : paragraphEnd) - line.begin);
            bool truncating = mode == LineBreakMode::TailTruncation || mode == LineBreakMode::HeadTruncation ||
                              mode == LineBreakMode::MiddleTruncation;
            if (truncating) {
                shown = shorten(rest, measurer, width, mode, true);
            }
        } else if (measurer.width(shown, 0, shown.size()) > width + 1e-9) {
            shown = shorten(shown, measurer, width, mode);  // one character wider than the line
            // Set only when shortening changed the character count.
            layout.truncated = layout.truncated || shown.size() != line.end - line.begin;
        }
        widest = std::max(widest, measurer.width(shown, 0, shown.size()));
        layout.lines.push_back(encode(shown));
    }
    layout.truncated = layout.truncated || overflow;
    layout.numberOfLines = static_cast<int>(lines.size());
    // Capped at width, since a single-character line can measure wider.
    layout.width = std::ceil(std::min(widest, width) - 1e-9);
    // Uses the kept line count, so three lines at 19.5 points give ceil(58.5) = 59.
    layout.height = std::ceil(layout.numberOfLines * lineHeight - 1e-9);
    return layout;
}

double TextMeasurement::lineHeight(const Font& font) {
    Measurer measurer(font);
    return measurer.lineHeight();
}

double TextMeasurement::ascender(const Font& font) {
    Measurer measurer(font);
    return measurer.ascender();
}

double TextMeasurement::widthOfText(const std::string& text, const Font& font) {
    Measurer measurer(font);
    std::u32string characters = decode(text);
    // Unlike sizeWithFont, this value is not rounded, and empty text gives 0.
    return measurer.width(characters, 0, characters.size());
}

bool TextMeasurement::fontsAvailable() {
    auto& shared = fonts();
    std::lock_guard lock(shared.mutex);
    // Calling fonts() first opens the faces if nothing else has.
    return shared.available;
}

std::string TextMeasurement::fontPath(bool bold) { return bold ? boldFontPath : regularFontPath; }

}  // namespace platform
