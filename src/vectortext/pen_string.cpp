/*
 * Interprets pen strings in a single pass, carrying out each command as soon as it is read. A
 * short-lived reader holds the cursor and the pending B prefix, while pen position, scale and
 * colour live in the Screen and so carry over from one string to the next. Every movement ends in
 * go, which checks the range and moves the pen. An error throws IllegalCall at once, leaving the
 * effects of earlier commands in place.
 */
#include "vectortext/pen_string.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "display/illegal_call.h"
#include "display/screen.h"

namespace vectortext {

namespace {

using display::IllegalCall;
using display::PixelPoint;

// Coordinates are held to the signed 16-bit range, -32768 to 32767.
constexpr long smallest = std::numeric_limits<std::int16_t>::min();
constexpr long largest = std::numeric_limits<std::int16_t>::max();

// One cursor over the text; one method per kind of thing it reads.
class PenStringReader {
public:
    PenStringReader(display::Screen& screen, PenString text) : screen_(screen), text_(text) {}

    void run() {
        screen_.requireGraphicsMode();
        while (skipBlanks()) command();
    }

private:
    void command() {
        // Kept before the cursor advances, so that an error names the letter itself.
        const std::size_t at = pos_;
        const char letter = upper(text_[pos_++]);
        switch (letter) {
            case 'U': return move(0, -1);
            case 'D': return move(0, 1);
            case 'L': return move(-1, 0);
            case 'R': return move(1, 0);
            case 'E': return move(1, -1);
            case 'F': return move(1, 1);
            case 'G': return move(-1, 1);
            case 'H': return move(-1, -1);
            // Only sets a flag, which lasts through S or C until the next move: "BS4R5" moves
            // without drawing. It ends with the string, as each run has its own reader.
            case 'B': noDraw_ = true; return;
            case 'M': return moveTo();
            case 'S': return setScale();
            case 'C': return setColour();
            default: fail(at, "unknown command");
        }
    }

    void move(int xStep, int yStep) {
        // A missing count means 1, and a negative one reverses the direction: "U-5" goes down 5
        // units.
        const long d = scaled(number().value_or(1));
        const PixelPoint pen = screen_.penPosition();
        go(pen.x + xStep * d, pen.y + yStep * d);
    }

    void moveTo() {
        skipBlanks();
        // Must be looked at before requiredNumber consumes the sign. The sign of x alone decides
        // for both numbers: "M+5,3" adds 5 and 3 to the pen position, whereas "M5,-3" goes to the
        // point (5, -3). Only the relative form is scaled.
        const bool relative = pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-');
        const long x = requiredNumber();
        if (!skipBlanks() || text_[pos_] != ',') fail(pos_, "M without ','");
        ++pos_;
        const long y = requiredNumber();
        if (!relative) return go(x, y);
        const PixelPoint pen = screen_.penPosition();
        go(pen.x + scaled(x), pen.y + scaled(y));
    }

    void setScale() {
        const std::size_t at = pos_;
        const long scale = requiredNumber();
        // 0 is refused, although scaled() takes a pen scale of 0 as unscaled, so no string can
        // bring that state back.
        if (scale < 1 || scale > 255) fail(at, "scale out of range");
        screen_.setPenScale(static_cast<int>(scale));
    }

    void setColour() {
        const std::size_t at = pos_;
        const long colour = requiredNumber();
        if (colour < 0) fail(at, "negative colour");
        screen_.setCurrentColour(static_cast<int>(colour));
    }

    void go(long x, long y) {
        // Both coordinates are checked before the pen moves, so a refused move leaves it where it
        // was.
        if (x < smallest || x > largest || y < smallest || y > largest) fail(pos_, "pen off the coordinate range");
        screen_.movePen({static_cast<int>(x), static_cast<int>(y)}, !noDraw_);
        // B covers one move only; the next draws again.
        noDraw_ = false;
    }

    // Units to pixels: unscaled, or units x scale / 4 truncated toward zero.
    long scaled(long units) const {
        const int scale = screen_.penScale();
        // At scale 12, 5 units are 15 pixels; at scale 2, 3 units give 6 / 4 = 1 and -3 give -1.
        // With scales up to 255 the largest product is 32768 x 255 = 8355840, well within a 32-bit
        // long.
        return scale == 0 ? units : units * scale / 4;
    }

    long requiredNumber() {
        const std::size_t at = pos_;
        const std::optional<long> value = number();
        if (!value) fail(at, "number expected");
        return *value;
    }

    // A run of signs, then digits (blanks anywhere between); a ';' after it is consumed.
    std::optional<long> number() {
        bool negative = false, signed_ = false;
        while (skipBlanks() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            // Each minus flips the sign: "--5" is 5 and "+-5" is -5.
            negative ^= text_[pos_++] == '-';
            signed_ = true;
        }
        const std::size_t at = pos_;
        long magnitude = 0;
        bool digits = false;
        while (skipBlanks() && isDigit(text_[pos_])) {
            magnitude = magnitude * 10 + (text_[pos_++] - '0');
            // Allows 32768 for now, since -32768 is valid; the test after the sign is applied
            // refuses the positive one. Checking at each digit keeps a long run of digits from
            // overflowing.
            if (magnitude > largest + 1) fail(at, "number too large");
            digits = true;
        }
        if (!digits) {
            // A lone sign is an error, but no number at all is left to the caller: move takes it
            // as 1, requiredNumber refuses it.
            if (signed_) fail(at, "sign without digits");
            return std::nullopt;
        }
        const long value = negative ? -magnitude : magnitude;
        if (value > largest) fail(at, "number too large");
        if (skipBlanks() && text_[pos_] == ';') ++pos_;
        return value;
    }

    // Steps over blanks and tabs; tells whether anything is left.
    bool skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        return pos_ < text_.size();
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

    [[noreturn]] void fail(std::size_t at, const char* what) const {
        // Positions count from 0 inside the reader and from 1 in the message.
        throw IllegalCall("pen string: " + std::string(what) + " at character " + std::to_string(at + 1));
    }

    display::Screen& screen_;
    PenString text_;
    std::size_t pos_ = 0;
    bool noDraw_ = false;
};

}  // namespace

void runPenString(display::Screen& screen, PenString commands) { PenStringReader(screen, commands).run(); }

}  // namespace vectortext
