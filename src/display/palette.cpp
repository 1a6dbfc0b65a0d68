/*
 * Expands the screen's colour indices into 0x00RRGGBB words. toRgb chooses the path on each call:
 * on x86 with SSSE3 it converts 16 pixels per step and leaves the remainder to the plain lookup
 * loop, otherwise that loop does everything. Both paths use only the low four bits of an index, so
 * their results agree.
 */
#include "display/palette.h"

#include <cstddef>

#include "display/screen.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CALVENTIRASTO_HAS_SSSE3_PATH 1
#endif

namespace display {

namespace {

void toRgbPlain(const std::uint8_t* indices, std::size_t count, std::uint32_t* out) {
    for (std::size_t i = 0; i < count; ++i) out[i] = palette[indices[i] & 15];
}

#ifdef CALVENTIRASTO_HAS_SSSE3_PATH
// With 16 colours each channel is one byte shuffle of 16 indices at a time; the channels are
// then interleaved into 0x00RRGGBB words.
__attribute__((target("ssse3"))) void toRgbShuffled(const std::uint8_t* indices, std::size_t count,
                                                    std::uint32_t* out) {
    // The aligned loads below need these tables on 16-byte boundaries.
    alignas(16) std::uint8_t red[16], green[16], blue[16];
    for (int c = 0; c < 16; ++c) {
        red[c] = static_cast<std::uint8_t>(palette[c] >> 16);
        green[c] = static_cast<std::uint8_t>(palette[c] >> 8);
        blue[c] = static_cast<std::uint8_t>(palette[c]);
    }
    const __m128i redTable = _mm_load_si128(reinterpret_cast<const __m128i*>(red));
    const __m128i greenTable = _mm_load_si128(reinterpret_cast<const __m128i*>(green));
    const __m128i blueTable = _mm_load_si128(reinterpret_cast<const __m128i*>(blue));
    const __m128i low4 = _mm_set1_epi8(15);
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        // The byte shuffle yields 0 for an index with its top bit set, so masking first matches
        // the plain loop's `& 15`.
        const __m128i index = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), low4);
        const __m128i r = _mm_shuffle_epi8(redTable, index);
        const __m128i g = _mm_shuffle_epi8(greenTable, index);
        const __m128i b = _mm_shuffle_epi8(blueTable, index);
        // Blue goes first because x86 stores the low byte first: colour 6, 0xAA5500, becomes the
        // bytes 00 55 AA 00.
        const __m128i blueGreenLow = _mm_unpacklo_epi8(b, g), blueGreenHigh = _mm_unpackhi_epi8(b, g);
        const __m128i redLow = _mm_unpacklo_epi8(r, zero), redHigh = _mm_unpackhi_epi8(r, zero);
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(target + 0, _mm_unpacklo_epi16(blueGreenLow, redLow));
        _mm_storeu_si128(target + 1, _mm_unpackhi_epi16(blueGreenLow, redLow));
        _mm_storeu_si128(target + 2, _mm_unpacklo_epi16(blueGreenHigh, redHigh));
        _mm_storeu_si128(target + 3, _mm_unpackhi_epi16(blueGreenHigh, redHigh));
    }
    // At most 15 pixels are left here.
    toRgbPlain(indices + i, count - i, out + i);
}
#endif

}  // namespace

void toRgb(const Screen& screen, std::uint32_t* out) {
    const std::vector<std::uint8_t>& pixels = screen.pixels();
#ifdef CALVENTIRASTO_HAS_SSSE3_PATH
    // The shuffled path contains SSSE3 instructions whatever the build targets, so it may run only
    // after this check.
    if (__builtin_cpu_supports("ssse3")) return toRgbShuffled(pixels.data(), pixels.size(), out);
#endif
    toRgbPlain(pixels.data(), pixels.size(), out);
}

}  // namespace display
