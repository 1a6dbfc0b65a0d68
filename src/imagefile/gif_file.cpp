#include "imagefile/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "display/palette.h"

namespace imagefile {
namespace {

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
    while (top < height && !rowDiffers(top))
        ++top;
    if (top == height)
        return {};
    int bottom = height - 1;
    while (!rowDiffers(bottom))
        --bottom;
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

int appendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    try {
        out.insert(out.end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        return 0;  // giflib then reports a failed write
    }
    return count;
}

}  // namespace

// giflib's open file, writing into `bytes`.
struct GifWriter::Encoder {
    std::vector<std::uint8_t> bytes;
    GifFileType* gif = nullptr;
    int error = 0;  // giflib's last error code

    ~Encoder() {
        if (gif)
            EGifCloseFile(gif, nullptr);
    }
};

GifWriter::GifWriter(int width, int height) : width_(width), height_(height), encoder_(std::make_unique<Encoder>()) {
    if (width < 1 || width > maxGifSide || height < 1 || height > maxGifSide)
        fail("le dimensioni non vanno da 1 a 65535");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > PTRDIFF_MAX / 2)
        fail("memoria insufficiente");
    Encoder& e = *encoder_;
    e.gif = EGifOpen(&e.bytes, appendBytes, &e.error);
    if (!e.gif)
        fail("apertura non riuscita");

    std::array<GifColorType, display::palette.size()> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {static_cast<GifByteType>(display::palette[i] >> 16),
                      static_cast<GifByteType>(display::palette[i] >> 8), static_cast<GifByteType>(display::palette[i])};
    ColorMapObject* colourTable = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    if (!colourTable)
        fail("memoria insufficiente");
    EGifSetGifVersion(e.gif, true);
    const int status = EGifPutScreenDesc(e.gif, width, height, 8, 0, colourTable);  // giflib keeps its own copy
    GifFreeMapObject(colourTable);
    if (status == GIF_ERROR)
        fail("intestazione non scritta");

    // Loop for ever: the application extension browsers and viewers read, with count 0.
    static constexpr GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static constexpr GifByteType loopForEver[] = {1, 0, 0};
    if (EGifPutExtensionLeader(e.gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(e.gif, sizeof application, application) == GIF_ERROR ||
        EGifPutExtensionBlock(e.gif, sizeof loopForEver, loopForEver) == GIF_ERROR ||
        EGifPutExtensionTrailer(e.gif) == GIF_ERROR)
        fail("estensione del ciclo non scritta");
}

GifWriter::~GifWriter() = default;

void GifWriter::checkUsable() const {
    if (spent_)
        throw GifError("impossibile creare la GIF: il codificatore ha già finito o ha fallito");
}

void GifWriter::fail(const char* what) {
    spent_ = true;
    std::string message = std::string("impossibile creare la GIF: ") + what;
    if (encoder_ && encoder_->gif && (encoder_->gif->Error == E_GIF_ERR_NOT_ENOUGH_MEM ||
                                      encoder_->gif->Error == E_GIF_ERR_WRITE_FAILED))
        message += " (memoria insufficiente)";
    throw GifError(message);
}

void GifWriter::addFrame(std::span<const std::uint8_t> pixels, int delay) {
    checkUsable();
    if (pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        fail("un'immagine non ha le dimensioni delle altre");
    if (std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t colour) { return colour >= display::palette.size(); }))
        fail("un colore non è tra 0 e 15");
    if (delay < 0 || delay > maxGifDelay)
        fail("il tempo di un'immagine non va da 0 a 65535 centesimi");
    if (hasPending_ && pendingDelay_ + delay <= maxGifDelay && std::equal(pixels.begin(), pixels.end(), pending_.begin())) {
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
// that changed (one pixel when nothing did, as a frame cannot be empty).
void GifWriter::writePending() {
    Rect rect{0, 0, width_, height_};
    if (!shown_.empty()) {
        rect = changedRect(shown_, pending_, width_, height_);
        if (rect.width == 0)
            rect = {0, 0, 1, 1};
    }
    GifFileType* gif = encoder_->gif;
    // Each frame stays as the base of the next one.
    const GraphicsControlBlock control{DISPOSE_DO_NOT, false, pendingDelay_, NO_TRANSPARENT_COLOR};
    GifByteType controlBytes[4];
    const auto controlSize = static_cast<int>(EGifGCBToExtension(&control, controlBytes));
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, controlSize, controlBytes) == GIF_ERROR ||
        EGifPutImageDesc(gif, rect.left, rect.top, rect.width, rect.height, false, nullptr) == GIF_ERROR)
        fail("immagine non scritta");
    std::vector<GifPixelType> line(static_cast<std::size_t>(rect.width));  // giflib masks the line in place
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const auto start = pending_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + rect.left;
        std::copy(start, start + rect.width, line.begin());
        if (EGifPutLine(gif, line.data(), rect.width) == GIF_ERROR)
            fail("immagine non scritta");
    }
}

std::vector<std::uint8_t> GifWriter::finish() {
    checkUsable();
    if (!hasPending_)
        fail("nessuna immagine");
    try {
        writePending();
    } catch (const std::bad_alloc&) {
        fail("memoria insufficiente");
    }
    spent_ = true;
    Encoder& e = *encoder_;
    const std::size_t before = e.bytes.size();
    const int status = EGifCloseFile(e.gif, &e.error);  // writes the trailer and frees giflib's state
    e.gif = nullptr;
    if (status == GIF_ERROR || e.bytes.size() != before + 1 || e.bytes.back() != ';')
        throw GifError("impossibile creare la GIF: chiusura non riuscita");
    return std::move(e.bytes);
}

}  // namespace imagefile
