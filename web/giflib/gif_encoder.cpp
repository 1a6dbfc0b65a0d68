// The page's GIF encoder: the image files' own GifWriter over Debian's giflib, as a WebAssembly
// module of its own with no JavaScript loader, fetched only when the visitor asks for a GIF. A
// failure traps (no exception is caught here), which the page takes as a failed GIF.
//   gifBegin(width, height) -> where to write each frame's width x height colour indices
//   gifFrame(delay)         -> adds that frame, shown for `delay` hundredths
//   gifFinish()             -> where the whole file is; gifSize() says how long it is

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "imagefile/gif_file.h"

namespace {

struct Encoding {
    imagefile::GifWriter writer;
    std::vector<std::uint8_t> frame;
    std::vector<std::uint8_t> file;
};

// The one encoding in progress: the page makes one GIF at a time.
std::unique_ptr<Encoding>& encoding() {
    static std::unique_ptr<Encoding> current;
    return current;
}

}  // namespace

extern "C" {

__attribute__((export_name("gifBegin"))) std::uint8_t* gifBegin(int width, int height) {
    encoding().reset();
    encoding().reset(new Encoding{imagefile::GifWriter(width, height), {}, {}});
    encoding()->frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return encoding()->frame.data();
}

__attribute__((export_name("gifFrame"))) void gifFrame(int delay) { encoding()->writer.addFrame(encoding()->frame, delay); }

__attribute__((export_name("gifFinish"))) const std::uint8_t* gifFinish() {
    Encoding& current = *encoding();
    current.file = current.writer.finish();
    current.frame = {};
    return current.file.data();
}

__attribute__((export_name("gifSize"))) int gifSize() { return static_cast<int>(encoding()->file.size()); }
}
