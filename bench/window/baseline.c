/* The baseline for bench/window.sh: the least a window program can do with SDL's window
 * surface (through a GLES2 texture on Wayland, whose driver has no framebuffer). It fills a 1280x960 window, waits for
 * events without a timeout, fills it again in another colour at each key press, and ends on a close. */
#include <SDL.h>

static void fill(SDL_Window* window, Uint8 shade) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == NULL) return;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, shade, shade, 0x55));
    SDL_UpdateWindowSurface(window);
}

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    /* The least each driver needs: X11's own framebuffer, a GLES2 texture on Wayland. */
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, driver && SDL_strcmp(driver, "wayland") == 0 ? "opengles2" : "0");
    SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
    if (window == NULL) return 1;
    Uint8 shade = 0xAA;
    fill(window, shade);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN) fill(window, shade ^= 0x55);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) fill(window, shade);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
