#pragma once
// The picture on Wayland, where SDL has no framebuffer of its own: one GLES2 texture the size of
// the window's device pixels, drawn 1:1, so that the scaler's picture reaches the output exact at
// any output scale (SDL's own window surface would be in logical points, blown up and blurred).
// The GL functions are looked up through SDL, so that X11 never loads a GL library.

#include <SDL.h>
// SDL's own copy of the GLES2 declarations: only types and names are needed, the functions are
// looked up at run time, and no system GL headers need be there (a Windows build has none).
#ifndef SDL_USE_BUILTIN_OPENGL_DEFINITIONS
#define SDL_USE_BUILTIN_OPENGL_DEFINITIONS
#endif
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL_opengles2.h>

#include "display/letterbox.h"

namespace app {

class GlesPicture {
public:
    // Creates the GL context; nothing if any part is missing, with SDL_GetError saying why.
    static std::unique_ptr<GlesPicture> create(SDL_Window* window);
    ~GlesPicture();
    GlesPicture(const GlesPicture&) = delete;
    GlesPicture& operator=(const GlesPicture&) = delete;

    // The window's size in device pixels, as the picture must be made.
    void deviceSize(int& width, int& height) const;
    // Pixels of the picture's size as RGBA bytes (0xAABBGGRR), rows `width` pixels apart; sized
    // again, and all to be drawn, after `deviceSize` changed.
    std::uint32_t* pixels(int width, int height);
    // Sends the rows of `region` and shows the whole picture.
    void show(const display::PictureRect& region);

private:
    struct Functions;

    GlesPicture(SDL_Window* window, SDL_GLContext context, std::unique_ptr<Functions> gl);
    bool build();

    SDL_Window* window_;
    SDL_GLContext context_;
    std::unique_ptr<Functions> gl_;
    GLuint program_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace app
