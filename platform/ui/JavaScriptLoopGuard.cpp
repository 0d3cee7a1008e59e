/*
 * Rewrites JavaScript source so each while loop, and each for loop whose header has two top-level
 * semicolons, calls a turn function before every test of its condition; a false answer ends the
 * loop. A Scanner first splits the source into names, numbers, strings, regular expressions and
 * one-character punctuators. It skips comments and records HTML-style comment markers to be
 * rewritten as line comments. instrument then finds loop headers by matching brackets among the
 * tokens and collects text insertions keyed by byte offset. Finally it copies the source once,
 * splicing in insertions and replacements.
 */
#include "platform/ui/JavaScriptLoopGuard.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

namespace platform {

namespace {

enum class TokenKind { Name, Number, String, Regex, Punctuator };

// A token's half-open byte range and a view of its text. The view points into the source, which
// must outlive the tokens.
struct Token {
    TokenKind kind;
    std::size_t begin;
    std::size_t end;
    std::string_view text;
};

// Bytes 0x80 and above count as name characters, so multi-byte UTF-8 identifiers scan as one name.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80; }
bool isNamePart(unsigned char c) { return isNameStart(c) || std::isdigit(c); }

// Words after which a "/" starts a regular expression rather than dividing.
const std::set<std::string_view> wordsBeforeExpression = {"return", "typeof", "instanceof", "in",   "of", "new",
                                                          "delete", "void",   "throw",      "case", "do", "else"};

// tokens() advances _at to the end of the source, so a second call returns the same tokens without
// rescanning; replacements() is read after it.
class Scanner {
public:
    explicit Scanner(std::string_view source) : _source(source) {}

    std::vector<Token> tokens() {
        while (_at < _source.size()) {
            unsigned char c = static_cast<unsigned char>(_source[_at]);
            // Only a newline sets _lineStart. Spaces and comments leave it unchanged, so --> after
            // leading whitespace still counts as being at the start of a line.
            if (c == '\n') {
                _lineStart = true;
                ++_at;
            } else if (std::isspace(c)) {
                ++_at;
            } else if (startsWith("//")) {
                skipLine();
            } else if (startsWith("/*")) {
                skipBlockComment();
            } else if (startsWith("<!--")) {
                // The replacement is exactly as long as <!--, which the output loop relies on to
                // step past it; the rest of the line is then skipped.
                _replacements[_at] = "//  ";
                skipLine();
            } else if (_lineStart && startsWith("-->")) {
                _replacements[_at] = "// ";
                skipLine();
            } else {
                _lineStart = false;
                scanToken(c);
            }
        }
        return _tokens;
    }

    const std::map<std::size_t, std::string>& replacements() const { return _replacements; }

private:
    bool startsWith(std::string_view text) const { return _source.substr(_at, text.size()) == text; }

    void skipLine() {
        while (_at < _source.size() && _source[_at] != '\n') {
            ++_at;
        }
    }

    void skipBlockComment() {
        // An unclosed block comment runs to the end of the source.
        std::size_t end = _source.find("*/", _at + 2);
        _at = end == std::string_view::npos ? _source.size() : end + 2;
    }

    void add(TokenKind kind, std::size_t begin) {
        _tokens.push_back({kind, begin, _at, _source.substr(begin, _at - begin)});
    }

    // Names are tried before numbers, so digits inside a name stay in it. A '.' followed by a
    // digit begins a number such as .5. Any other character becomes a one-character punctuator, so
    // === is three tokens.
    void scanToken(unsigned char c) {
        std::size_t begin = _at;
        if (isNameStart(c)) {
            while (_at < _source.size() && isNamePart(static_cast<unsigned char>(_source[_at]))) {
                ++_at;
            }
            add(TokenKind::Name, begin);
        } else if (std::isdigit(c) || (c == '.' && _at + 1 < _source.size() &&
                                       std::isdigit(static_cast<unsigned char>(_source[_at + 1])))) {
            scanNumber(begin);
            add(TokenKind::Number, begin);
        } else if (c == '"' || c == '\'' || c == '`') {
            scanString(static_cast<char>(c));
            add(TokenKind::String, begin);
        } else if (c == '/' && regexMayStart() && scanRegex()) {
            add(TokenKind::Regex, begin);
        } else {
            ++_at;
            add(TokenKind::Punctuator, begin);
        }
    }

    void scanNumber(std::size_t begin) {
        // Letters and digits are taken greedily, covering hex digits and exponents. A sign belongs
        // to the number only straight after e or E outside hex, so 1e+3 is one token while 0x1e+2
        // stops before the +.
        bool hexadecimal = _source.substr(begin, 2) == "0x" || _source.substr(begin, 2) == "0X";
        while (_at < _source.size()) {
            char c = _source[_at];
            bool exponentSign = !hexadecimal && (c == '+' || c == '-') &&
                                (_source[_at - 1] == 'e' || _source[_at - 1] == 'E');
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || exponentSign) {
                ++_at;
            } else {
                break;
            }
        }
    }

    void scanString(char quote) {
        // A backslash skips the next byte, which can step past the end; the final min clamps _at
        // back to the source size. A newline ends a quoted string but not a template literal.
        ++_at;
        while (_at < _source.size()) {
            char c = _source[_at];
            if (c == '\\') {
                _at += 2;
                continue;
            }
            ++_at;
            if (c == quote || (c == '\n' && quote != '`')) {
                return;
            }
        }
        _at = std::min(_at, _source.size());
    }

    bool regexMayStart() const {
        // A '/' begins a regular expression at the start, after punctuation other than ) or ], or
        // after one of the listed words; otherwise it divides. In a / b the name a makes it a
        // division, while in x = /ab+/g the = makes it a regex.
        if (_tokens.empty()) {
            return true;
        }
        const Token& previous = _tokens.back();
        switch (previous.kind) {
            case TokenKind::Number:
            case TokenKind::String:
            case TokenKind::Regex:
                return false;
            case TokenKind::Name:
                return wordsBeforeExpression.count(previous.text) > 0;
            case TokenKind::Punctuator:
                return previous.text != ")" && previous.text != "]";
        }
        return true;
    }

    // A regular expression literal ends on its line; when none ends there, the
    // "/" was a division after all and nothing is consumed.
    bool scanRegex() {
        // A '/' inside a [...] class does not end the literal, an escaped byte is skipped, and
        // name characters after the closing '/' are taken as flags.
        std::size_t at = _at + 1;
        bool inClass = false;
        while (at < _source.size() && _source[at] != '\n') {
            char c = _source[at];
            if (c == '\\') {
                at += 2;
                continue;
            }
            if (c == '[') {
                inClass = true;
            } else if (c == ']') {
                inClass = false;
            } else if (c == '/' && !inClass) {
                ++at;
                while (at < _source.size() && isNamePart(static_cast<unsigned char>(_source[at]))) {
                    ++at;  // flags
                }
                _at = at;
                return true;
            }
            ++at;
        }
        return false;
    }

    std::string_view _source;
    std::size_t _at = 0;
    bool _lineStart = true;
    std::vector<Token> _tokens;
    // Byte offset of each HTML comment marker, mapped to the same-length text that replaces it.
    std::map<std::size_t, std::string> _replacements;
};

bool isOpening(const Token& token) {
    return token.kind == TokenKind::Punctuator && (token.text == "(" || token.text == "[" || token.text == "{");
}
bool isClosing(const Token& token) {
    return token.kind == TokenKind::Punctuator && (token.text == ")" || token.text == "]" || token.text == "}");
}
bool isPunctuator(const Token& token, std::string_view text) {
    return token.kind == TokenKind::Punctuator && token.text == text;
}

// The index of the token that closes the bracket opened at `open`, or none.
std::size_t matchingClose(const std::vector<Token>& tokens, std::size_t open) {
    // All three bracket kinds share one depth count. The first close that brings the depth back to
    // zero is the match, and tokens.size() means none was found.
    int depth = 0;
    for (std::size_t index = open; index < tokens.size(); ++index) {
        if (isOpening(tokens[index])) {
            ++depth;
        } else if (isClosing(tokens[index]) && --depth == 0) {
            return index;
        }
    }
    return tokens.size();
}

}  // namespace

std::string JavaScriptLoopGuard::instrument(std::string_view source, std::string_view turnFunction) {
    Scanner scanner(source);
    std::vector<Token> tokens = scanner.tokens();
    std::multimap<std::size_t, std::string> insertions;
    std::string turn = std::string(turnFunction) + "()";

    // index + 1 < size leaves room for the '(' token after the keyword.
    for (std::size_t index = 0; index + 1 < tokens.size(); ++index) {
        const Token& token = tokens[index];
        if (token.kind != TokenKind::Name || (token.text != "while" && token.text != "for")) {
            continue;
        }
        if (index > 0 && isPunctuator(tokens[index - 1], ".")) {
            continue;  // a property that happens to be called so
        }
        std::size_t open = index + 1;
        // A keyword not followed by '(' is skipped, as is a header whose bracket never closes.
        if (!isPunctuator(tokens[open], "(")) {
            continue;
        }
        std::size_t close = matchingClose(tokens, open);
        if (close >= tokens.size()) {
            continue;
        }
        // With turnFunction t, while (x < 3) becomes while (t() && (x < 3)), so t runs before
        // every test of the condition.
        if (token.text == "while") {
            insertions.emplace(tokens[open].end, turn + " && (");
            insertions.emplace(tokens[close].begin, ")");
            continue;
        }
        // Only semicolons at the header's own depth count, so those inside nested brackets are
        // ignored. for (k in o) has none and is left alone.
        std::vector<std::size_t> semicolons;
        int depth = 0;
        for (std::size_t inner = open + 1; inner < close; ++inner) {
            if (isOpening(tokens[inner])) {
                ++depth;
            } else if (isClosing(tokens[inner])) {
                --depth;
            } else if (depth == 0 && isPunctuator(tokens[inner], ";")) {
                semicolons.push_back(inner);
            }
        }
        if (semicolons.size() != 2) {
            continue;  // for-in
        }
        std::size_t first = semicolons[0];
        std::size_t second = semicolons[1];
        // For an empty condition, for (;;) becomes for (; t();). Otherwise for (i = 0; i < n; i++)
        // becomes for (i = 0; t() && ( i < n); i++), keeping the original spacing.
        if (second == first + 1) {
            insertions.emplace(tokens[first].end, " " + turn);
        } else {
            insertions.emplace(tokens[first].end, " " + turn + " && (");
            insertions.emplace(tokens[second].begin, ")");
        }
    }

    // The multimap keeps insertions at one offset in the order added, and they go before the byte
    // at that offset. Offset source.size() is also visited, so insertions at the very end still
    // appear.
    std::string out;
    out.reserve(source.size() + insertions.size() * (turn.size() + 8));
    const auto& replacements = scanner.replacements();
    auto insertion = insertions.begin();
    for (std::size_t at = 0; at <= source.size(); ++at) {
        for (; insertion != insertions.end() && insertion->first == at; ++insertion) {
            out += insertion->second;
        }
        if (at == source.size()) {
            break;
        }
        // A replacement overwrites its marker byte for byte: at advances by the replacement's
        // length minus one, which relies on it being exactly as long as the marker.
        if (auto replaced = replacements.find(at); replaced != replacements.end()) {
            out += replaced->second;
            at += replaced->second.size() - 1;
            continue;
        }
        out += source[at];
    }
    return out;
}

}  // namespace platform
