/*
 * Talks to the X server over the connection and window id that SDL reports: it reads and writes
 * window properties, asks for maximizing and looks into the X events SDL passes on. Functions that
 * act on a window get both from x11Window() and give a neutral answer or do nothing when it is
 * empty. Functions given an event first check that it is a system event from X11. Each request
 * that changes something ends in a flush, as Xlib would otherwise hold it in its buffer.
 */
#include "window_x11.h"

#include <array>
#include <vector>

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "display/palette.h"
#include "key_text.h"

namespace app {

namespace {

struct X11Window {
    Display* display;
    ::Window window;
};

std::optional<X11Window> x11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// False makes the server create a name it does not know yet, so a missing atom is not a case the
// callers have to handle.
Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

}  // namespace

bool isX11Window(SDL_Window* window) { return x11Window(window).has_value(); }

bool hasWindowManager(SDL_Window* window) {
    const std::optional<X11Window> x = x11Window(window);
    if (!x) return true;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with a count of 0, so the status alone proves
    // nothing; exactly one window id must come back.
    const bool found =
        XGetWindowProperty(x->display, DefaultRootWindow(x->display), atom(x->display, "_NET_SUPPORTING_WM_CHECK"), 0,
                           1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1;
    // Xlib allocates one byte more than the data, so even a property with no items can return
    // memory to free.
    if (data != nullptr) XFree(data);
    return found;
}

void setBypassCompositor(SDL_Window* window, bool bypass) {
    const std::optional<X11Window> x = x11Window(window);
    if (!x) return;
    const Atom property = atom(x->display, "_NET_WM_BYPASS_COMPOSITOR");
    if (bypass) {
        // Format 32 makes Xlib read a whole long, so a 32-bit variable would be read past its end
        // where long has 64 bits.
        const long one = 1;
        XChangeProperty(x->display, x->window, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&one), 1);
    } else {
        XDeleteProperty(x->display, x->window, property);
    }
    XFlush(x->display);
}

void setIconProperty(SDL_Window* window, std::span<const int> sizes,
                     const std::function<display::IndexedImage(int)>& draw) {
    const std::optional<X11Window> x = x11Window(window);
    if (!x) return;
    // Xlib takes 32-bit properties as longs: width, height, then the ARGB pixels, per image.
    std::vector<long> values;
    // Counts the longs first so that the vector grows once: sizes 16 and 32 need 2 + 256 and 2 +
    // 1024, 1284 in all.
    std::size_t total = 0;
    for (const int size : sizes) total += 2 + static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    values.reserve(total);
    for (const int size : sizes) {
        const display::IndexedImage icon = draw(size);
        values.push_back(icon.width);
        values.push_back(icon.height);
        // The mask keeps the index within the 16 colours, and 0xFF in the top byte makes each
        // pixel opaque: 0xAA5500 becomes 0xFFAA5500.
        for (const std::uint8_t pixel : icon.pixels)
            values.push_back(static_cast<long>(0xFF000000u | display::palette[pixel & 15]));
    }
    XChangeProperty(x->display, x->window, atom(x->display, "_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    XFlush(x->display);
}

std::optional<MaximizedAxes> maximizedAxes(SDL_Window* window) {
    const std::optional<X11Window> x = x11Window(window);
    if (!x) return std::nullopt;
    const Atom vertical = atom(x->display, "_NET_WM_STATE_MAXIMIZED_VERT");
    const Atom horizontal = atom(x->display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    MaximizedAxes axes;
    // Reads at most 64 atoms. A window without the property gives format 0, so both axes stay
    // false; format 32 is also what makes the cast to Atom, an unsigned long, valid.
    if (XGetWindowProperty(x->display, x->window, atom(x->display, "_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            axes.vertically = axes.vertically || atoms[i] == vertical;
            axes.horizontally = axes.horizontally || atoms[i] == horizontal;
        }
    }
    if (data != nullptr) XFree(data);
    return axes;
}

void maximize(SDL_Window* window, MaximizedAxes axes) {
    const std::optional<X11Window> x = x11Window(window);
    if (!x || !axes.any()) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x->window;
    event.xclient.message_type = atom(x->display, "_NET_WM_STATE");
    event.xclient.format = 32;
    constexpr long add = 1, fromAnApplication = 1;
    const Atom vertical = atom(x->display, "_NET_WM_STATE_MAXIMIZED_VERT");
    const Atom horizontal = atom(x->display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    event.xclient.data.l[0] = add;
    // One message can name two states. Both axes give vertical, then horizontal; horizontal alone
    // moves into the first place and leaves the second 0.
    event.xclient.data.l[1] = static_cast<long>(axes.vertically ? vertical : horizontal);
    event.xclient.data.l[2] = static_cast<long>(axes.vertically && axes.horizontally ? horizontal : 0);
    event.xclient.data.l[3] = fromAnApplication;
    // Sent to the root window with these masks, the message reaches the window manager, which
    // listens there; the window it concerns is named inside the event.
    XSendEvent(x->display, DefaultRootWindow(x->display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(x->display);
}

std::optional<bool> fullscreenKeyEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
    // A copy, because XLookupKeysym takes a pointer to an event it may change.
    XEvent x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return std::nullopt;
    // Index 0 is the symbol without modifiers, so Shift or Alt held down does not hide the key.
    const KeySym key = XLookupKeysym(&x.xkey, 0);
    const bool enter = key == XK_Return || key == XK_KP_Enter;
    if (key != XK_F11 && !enter) return std::nullopt;
    // Enter is released with or without Alt still down; pressed alone it is the program's.
    if (x.type == KeyRelease) return false;
    // F11 counts with any modifiers; only Enter needs Mod1, where Alt usually sits.
    if (enter && (x.xkey.state & Mod1Mask) == 0) return std::nullopt;
    return true;
}

std::optional<bool> pressTypesLatinLetters(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
    XEvent x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress) return std::nullopt;
    // The X key codes (evdev's, as every X server today uses) of the US letter positions a to z.
    constexpr std::array<unsigned, 26> letterPositions{38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                       57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
    // The group sits in bits 13 and 14 of the state: 0x2000 gives 1, the second layout.
    const unsigned group = XkbGroupForCoreState(x.xkey.state);
    std::array<SDL_Keycode, 26> keys;
    // Level 0 is the unshifted symbol. X's symbols for Latin letters equal their ASCII codes and
    // so SDL's key codes: position 38 gives 0x61, an a, in the us group, but Cyrillic ef, 0x6C6,
    // in the ru one.
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = static_cast<SDL_Keycode>(
            XkbKeycodeToKeysym(x.xkey.display, static_cast<KeyCode>(letterPositions[i]), static_cast<int>(group), 0));
    return typesLatinLetters(keys);
}

bool isWindowDestroyed(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    const std::optional<X11Window> shown = x11Window(window);
    // XEvent is a union, so the type is tested before the destroyed window's id is read.
    return x.type == DestroyNotify && shown && x.xdestroywindow.window == shown->window;
}

}  // namespace app
