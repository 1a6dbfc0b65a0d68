#include "imagefile/gif_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "display/palette.h"

namespace imagefile {
namespace {

static_assert(display::palette.size() == 16, "the colour table and the codes are sized for 16 colours");

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel where `after` differs from `before`; empty
// (width 0) when they are equal.
Rect changedRect(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int width,
                 int height) {
    const auto row = [&](const std::vector<std::uint8_t>& image, int y) {
        return image.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    };
    const auto rowDiffers = [&](int y) { return std::memcmp(row(before, y), row(after, y), width) != 0; };
    int top = 0;
    while (top < height && !rowDiffers(top)) ++top;
    if (top == height) return {};
    int bottom = height - 1;
    while (!rowDiffers(bottom)) --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* b = row(before, y);
        const std::uint8_t* a = row(after, y);
        for (int x = 0; x < left; ++x)
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        for (int x = width - 1; x > right; --x)
            if (a[x] != b[x]) {
                right = x;
                break;
            }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

void putLittle16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The codes of one image, packed least significant bit first into sub-blocks of at most 255
// bytes, each after its length, and the empty block that ends them.
class CodePacker {
public:
    explicit CodePacker(std::vector<std::uint8_t>& out) : out_(out) {}

    void put(unsigned code, int size) {
        bits_ |= code << count_;
        count_ += size;
        for (; count_ >= 8; count_ -= 8, bits_ >>= 8) byte(static_cast<std::uint8_t>(bits_));
    }

    void end() {
        if (count_ > 0) byte(static_cast<std::uint8_t>(bits_));
        flushBlock();
        out_.push_back(0);
    }

private:
    void byte(std::uint8_t value) {
        block_[blockSize_++] = value;
        if (blockSize_ == block_.size()) flushBlock();
    }
    void flushBlock() {
        if (blockSize_ == 0) return;
        out_.push_back(static_cast<std::uint8_t>(blockSize_));
        out_.insert(out_.end(), block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(blockSize_));
        blockSize_ = 0;
    }

    std::vector<std::uint8_t>& out_;
    std::array<std::uint8_t, 255> block_{};
    std::size_t blockSize_ = 0;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

constexpr int colours = 16;
constexpr unsigned lastCode = 4095;  // codes are at most 12 bits

// The order of the colours in the file's table, among those the frames show: the colours the
// program draws most first (black, white, yellow and light blue make the view; the editor adds
// red and blue, the information screen the greys), so that a frame of few colours is coded
// with fewer bits.
constexpr std::array<std::uint8_t, colours> colourPriority{0, 15, 14, 9, 4, 1, 7, 8, 2, 3, 5, 6, 10, 11, 12, 13};

int codeSizeFor(unsigned count) {
    int bits = 2;
    while ((1u << bits) < count) ++bits;
    return bits;
}

// A frame's pixels for the LZW coder as colour table indices: each its own, and for a pixel the
// frame leaves as the picture already shows it, the transparent index as a choice that shows
// the same. An own index past the code size is no choice: such a pixel must be transparent.
struct FramePixels {
    const std::vector<std::uint8_t>& index;
    int minimumCodeSize;
    const std::vector<std::uint8_t>* unchanged = nullptr;  // 1 for a pixel as shown already; none: every pixel opaque
    std::uint8_t transparent = 0;
    // How a pixel that may be either is taken: always transparent (runs of it make the
    // longest strings), or either, the one preferred first: the transparent index; its own; its
    // own where the pixel before was taken as that same index; or that only in a run of one
    // colour that began at a changed pixel (the run goes on over the unchanged pixels of its
    // colour). Each suits some frames; the writer keeps the smallest.
    enum class Choice { transparentOnly, transparentFirst, ownFirst, likeTheLast, likeAChangedRun };
    Choice choice = Choice::transparentOnly;
};

// The LZW image data: the minimum code size, then the codes. Where a pixel may be either of
// two indices, a string goes on with whichever the table holds, the preferred one first, and a
// new one begins with the preferred one. One coder for each way of choosing (and one for a frame
// all opaque), so that the choice costs nothing per pixel. `table` is the string table as a
// tree: entry code * 2^minimumCodeSize + c is the code of string `code` followed by index c, 0
// for none (no string's code is 0); it comes all zero and is left so, only its used rows cleared.
template <FramePixels::Choice choice, bool opaque>
std::vector<std::uint8_t> lzwCode(const FramePixels& frame, std::vector<std::uint16_t>& table) {
    using Choice = FramePixels::Choice;
    const int rowBits = frame.minimumCodeSize;
    const unsigned values = 1u << rowBits;
    const unsigned clearCode = values, endCode = values + 1, none = values;
    std::uint16_t* __restrict next = table.data();
    std::vector<std::uint8_t> out;
    out.reserve(frame.index.size() / 2 + 64);
    out.push_back(static_cast<std::uint8_t>(frame.minimumCodeSize));
    CodePacker packer(out);
    int codeSize = frame.minimumCodeSize + 1;
    unsigned maxCode = endCode;
    const std::size_t size = frame.index.size();
    const std::uint8_t* __restrict index = frame.index.data();
    const std::uint8_t* __restrict unchanged = opaque ? nullptr : frame.unchanged->data();
    const unsigned transparent = frame.transparent;
    unsigned last = 0;   // the index the pixel before was taken as
    bool inRun = false;  // and it is of a run of one colour that began at a changed pixel
    const auto took = [&](bool free, unsigned taken) {
        if constexpr (choice == Choice::likeAChangedRun)
            inRun = taken != transparent && (!free || (inRun && taken == last));
        last = taken;
    };
    // The index preferred, and the other one the pixel may be (none for none).
    const auto choose = [&](std::size_t at, bool free, unsigned& first, unsigned& second) {
        const unsigned own = index[at];
        first = own;
        second = none;
        if (!free) return;
        const bool ownToo = own < values;
        bool ownPreferred = false;
        if constexpr (choice == Choice::ownFirst) ownPreferred = true;
        if constexpr (choice == Choice::likeTheLast) ownPreferred = own == last;
        if constexpr (choice == Choice::likeAChangedRun) ownPreferred = own == last && inRun;
        first = ownToo && ownPreferred ? own : transparent;
        if (choice != Choice::transparentOnly && ownToo) second = first == own ? transparent : own;
    };
    // No clear code first: every decoder starts an image with an empty table, as a clear
    // would leave it.
    unsigned current = 0;
    if (size > 0) {
        unsigned first = 0, second = 0;
        choose(0, !opaque && unchanged[0] != 0, first, second);
        current = first;
        took(false, first);
    }
    for (std::size_t at = 1; at < size; ++at) {
        const bool free = !opaque && unchanged[at] != 0;
        unsigned first = 0, second = 0;
        choose(at, free, first, second);
        std::uint16_t* __restrict children = next + (static_cast<std::size_t>(current) << rowBits);
        unsigned found = children[first];
        unsigned taken = first;
        if constexpr (!opaque && choice != Choice::transparentOnly) {
            if (found == 0 && second != none) {
                found = children[second];
                taken = second;
            }
        }
        if (found != 0) {
            current = found;
            took(free, taken);
            continue;
        }
        took(free, first);
        packer.put(current, codeSize);
        children[first] = static_cast<std::uint16_t>(++maxCode);
        if (maxCode >= (1u << codeSize)) ++codeSize;
        if (maxCode == lastCode) {
            packer.put(clearCode, codeSize);
            std::fill_n(next, static_cast<std::size_t>(lastCode + 1) << rowBits, std::uint16_t{0});
            codeSize = frame.minimumCodeSize + 1;
            maxCode = endCode;
        }
        current = first;
    }
    packer.put(current, codeSize);
    // A decoder counts a table entry for every code it reads, the last one too: the end code
    // comes at the size that entry gives.
    if (maxCode + 1 >= (1u << codeSize) && codeSize < 12) ++codeSize;
    packer.put(endCode, codeSize);
    packer.end();
    // Only the rows of codes up to maxCode hold entries.
    std::fill_n(next, static_cast<std::size_t>(maxCode + 1) << rowBits, std::uint16_t{0});
    return out;
}

std::vector<std::uint8_t> lzwImageData(const FramePixels& frame, std::vector<std::uint16_t>& table) {
    using Choice = FramePixels::Choice;
    table.resize(static_cast<std::size_t>(lastCode + 1) * colours);
    if (frame.unchanged == nullptr) return lzwCode<Choice::transparentOnly, true>(frame, table);
    switch (frame.choice) {
        case Choice::transparentOnly: return lzwCode<Choice::transparentOnly, false>(frame, table);
        case Choice::transparentFirst: return lzwCode<Choice::transparentFirst, false>(frame, table);
        case Choice::ownFirst: return lzwCode<Choice::ownFirst, false>(frame, table);
        case Choice::likeTheLast: return lzwCode<Choice::likeTheLast, false>(frame, table);
        case Choice::likeAChangedRun: return lzwCode<Choice::likeAChangedRun, false>(frame, table);
    }
    return {};
}

}  // namespace

GifWriter::GifWriter(int width, int height, GifColours shown) : GifWriter(width, height, nullptr, shown) {}

GifWriter::GifWriter(int width, int height, GifSink sink, GifColours shown)
    : width_(width), height_(height), sink_(std::move(sink)) {
    if (width < 1 || width > maxGifSide || height < 1 || height > maxGifSide)
        fail("le dimensioni non vanno da 1 a 65535");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > PTRDIFF_MAX / 4)
        fail("memoria insufficiente");
    std::vector<std::uint8_t> head{'G', 'I', 'F', '8', '9', 'a'};
    putLittle16(head, width);
    putLittle16(head, height);
    // The colours shown first, then the others for a frame that shows one all the same.
    std::size_t placed = 0;
    for (const bool wanted : {true, false})
        for (const std::uint8_t colour : colourPriority)
            if (shown.test(colour) == wanted) {
                tableIndex_[colour] = static_cast<std::uint8_t>(placed);
                tableOrder_[placed++] = colour;
            }
    const int bits = std::max(1, codeSizeFor(static_cast<unsigned>(shown.count())) - (shown.count() <= 2 ? 1 : 0));
    globalTableSize_ = 1u << bits;
    // A global table of 2^bits colours, eight bits of each, no background, square pixels.
    head.insert(head.end(), {static_cast<std::uint8_t>(0xf0 | (bits - 1)), 0, 0});
    putColourTable(head, globalTableSize_);
    // Loop for ever: the application extension browsers and viewers read, with count 0.
    static constexpr std::uint8_t loopForEver[] = {0x21, 0xff, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                                   'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    head.insert(head.end(), std::begin(loopForEver), std::end(loopForEver));
    put(head);
}

GifWriter::~GifWriter() = default;

void GifWriter::putColourTable(std::vector<std::uint8_t>& out, unsigned size) const {
    for (unsigned i = 0; i < size; ++i) {
        const std::uint32_t rgb = display::palette[tableOrder_[i]];
        out.insert(out.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb)});
    }
}

void GifWriter::checkUsable() const {
    if (spent_) throw GifError("impossibile creare la GIF: il codificatore ha già finito o ha fallito");
}

void GifWriter::fail(const char* what) {
    spent_ = true;
    throw GifError(std::string("impossibile creare la GIF: ") + what);
}

void GifWriter::put(std::span<const std::uint8_t> bytes) {
    try {
        if (sink_)
            sink_(bytes);
        else
            bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        fail("memoria insufficiente");
    } catch (...) {
        spent_ = true;
        throw;
    }
}

void GifWriter::addFrame(std::span<const std::uint8_t> pixels, int delay) {
    checkUsable();
    if (pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        fail("un'immagine non ha le dimensioni delle altre");
    if (std::any_of(pixels.begin(), pixels.end(),
                    [](std::uint8_t colour) { return colour >= display::palette.size(); }))
        fail("un colore non è tra 0 e 15");
    if (delay < 0 || delay > maxGifDelay) fail("il tempo di un'immagine non va da 0 a 65535 centesimi");
    if (hasPending_ && pendingDelay_ + delay <= maxGifDelay &&
        std::equal(pixels.begin(), pixels.end(), pending_.begin())) {
        pendingDelay_ += delay;
        return;
    }
    try {
        if (hasPending_) {
            writePending();
            shown_.swap(pending_);
        }
        pending_.assign(pixels.begin(), pixels.end());
    } catch (const std::bad_alloc&) {
        fail("memoria insufficiente");
    }
    pendingDelay_ = delay;
    hasPending_ = true;
}

// Writes the pending frame over what is shown: whole when it is the first, else the rectangle
// that changed (one pixel when nothing did, as a frame cannot be empty), coded with every pixel
// opaque and with the unchanged ones free to be transparent, at the fewest bits each allows,
// whichever is smallest.
void GifWriter::writePending() {
    Rect rect{0, 0, width_, height_};
    if (!shown_.empty()) {
        rect = changedRect(shown_, pending_, width_, height_);
        if (rect.width == 0) rect = {0, 0, 1, 1};
    }
    const std::size_t area = static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height);
    std::vector<std::uint8_t> index(area);
    std::vector<std::uint8_t> unchanged(shown_.empty() ? 0 : area);
    // The colours the rectangle shows, and those its changed pixels show (marks, not a running
    // mask, so that no pixel waits for the one before).
    std::array<std::uint8_t, colours> shownColours{}, changedColours{};
    const std::array<std::uint8_t, colours> tableIndex = tableIndex_;
    for (int y = 0; y < rect.height; ++y) {
        const std::size_t from = static_cast<std::size_t>(rect.top + y) * static_cast<std::size_t>(width_) +
                                 static_cast<std::size_t>(rect.left);
        const std::size_t to = static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.width);
        const std::uint8_t* __restrict after = pending_.data() + from;
        std::uint8_t* __restrict rowIndex = index.data() + to;
        std::uint8_t* __restrict shownMarks = shownColours.data();
        if (shown_.empty()) {
            for (int x = 0; x < rect.width; ++x) {
                shownMarks[after[x]] = 1;
                rowIndex[x] = tableIndex[after[x]];
            }
            continue;
        }
        const std::uint8_t* __restrict before = shown_.data() + from;
        std::uint8_t* __restrict rowUnchanged = unchanged.data() + to;
        std::uint8_t* __restrict changedMarks = changedColours.data();
        for (int x = 0; x < rect.width; ++x) {
            const std::uint8_t colour = after[x];
            const bool same = before[x] == colour;
            shownMarks[colour] = 1;
            if (!same) changedMarks[colour] = 1;
            rowIndex[x] = tableIndex[colour];
            rowUnchanged[x] = same;
        }
    }
    std::array<bool, colours> used{}, usedByChanged{};
    for (unsigned colour = 0; colour < colours; ++colour) {
        if (shownColours[colour] != 0) used[tableIndex[colour]] = true;
        if (changedColours[colour] != 0) usedByChanged[tableIndex[colour]] = true;
    }
    const auto indicesBelow = [](const std::array<bool, colours>& set) {
        unsigned count = 0;
        for (unsigned i = 0; i < colours; ++i)
            if (set[i]) count = i + 1;
        return count;
    };
    // A frame that shows a colour past the global table brings the whole table with it.
    const unsigned tableSize = indicesBelow(used) > globalTableSize_ ? colours : globalTableSize_;
    std::vector<std::uint8_t> data = lzwImageData({index, codeSizeFor(indicesBelow(used))}, lzwTable_);
    // The smallest of the ways of choosing between a pixel's two indices: the two that win most
    // often always, the others where the frame is at most a quarter of a screen, as each way
    // costs a coding of the whole rectangle.
    const bool small = area <= std::size_t{640} * 350 / 4;
    const auto smallest = [small, this](FramePixels pixels) {
        using Choice = FramePixels::Choice;
        std::vector<std::uint8_t> best;
        for (const Choice choice : {Choice::transparentOnly, Choice::ownFirst, Choice::transparentFirst,
                                    Choice::likeTheLast, Choice::likeAChangedRun}) {
            if (!small && choice != Choice::transparentOnly && choice != Choice::ownFirst) break;
            pixels.choice = choice;
            std::vector<std::uint8_t> coded = lzwImageData(pixels, lzwTable_);
            if (best.empty() || coded.size() < best.size()) best.swap(coded);
        }
        return best;
    };
    std::optional<std::uint8_t> transparent;
    if (!shown_.empty()) {
        // The transparent index: the first one no changed pixel shows, at the fewest bits
        // that leave one free (more bits never came out smaller).
        std::optional<std::uint8_t> free;
        for (unsigned i = 0; i < tableSize && !free; ++i)
            if (!usedByChanged[i]) free = static_cast<std::uint8_t>(i);
        if (free) {
            const int size = codeSizeFor(std::max(indicesBelow(usedByChanged), *free + 1u));
            std::vector<std::uint8_t> candidate = smallest({index, size, &unchanged, *free});
            if (candidate.size() < data.size()) {
                data.swap(candidate);
                transparent = free;
            }
        }
    }

    std::vector<std::uint8_t> frame;
    frame.reserve(18);
    // Each frame stays as the base of the next one (disposal 1).
    frame.insert(frame.end(), {0x21, 0xf9, 4, static_cast<std::uint8_t>(1 << 2 | (transparent ? 1 : 0))});
    putLittle16(frame, pendingDelay_);
    frame.insert(frame.end(), {transparent.value_or(0), 0, 0x2c});
    putLittle16(frame, rect.left);
    putLittle16(frame, rect.top);
    putLittle16(frame, rect.width);
    putLittle16(frame, rect.height);
    if (tableSize == globalTableSize_) {
        frame.push_back(0);  // no colour table of its own, not interlaced
    } else {
        frame.push_back(0x80 | 3);  // its own table of 2^(3+1) colours, not interlaced
        putColourTable(frame, tableSize);
    }
    put(frame);
    put(data);
}

void GifWriter::close() {
    checkUsable();
    if (!hasPending_) fail("nessuna immagine");
    try {
        writePending();
    } catch (const std::bad_alloc&) {
        fail("memoria insufficiente");
    }
    static constexpr std::uint8_t trailer[] = {';'};
    put(trailer);
    spent_ = true;
}

std::vector<std::uint8_t> GifWriter::finish() {
    close();
    return std::move(bytes_);
}

}  // namespace imagefile
