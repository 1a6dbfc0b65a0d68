#pragma once
// The one table of the keys that have names: how a key script writes each, the key text the
// program polls for it, and the browser's name of it. Key scripts, the tools' help and the
// page's key map (web/key_text.js, generated from here) all read it.

#include <array>
#include <string>
#include <string_view>

#include "display/keyboard.h"

namespace keyscript {

struct NamedKey {
    std::string_view name;        // as a key script writes it, between < and >
    std::string_view text;        // the key text: a control character, or 0 and a scan code
    std::string_view browserKey;  // KeyboardEvent.key on the page; empty where the browser keeps it
};

using namespace std::string_view_literals;

inline constexpr std::array<NamedKey, 25> namedKeys{{
    {"Up", display::key_text::up, "ArrowUp"},
    {"Down", display::key_text::down, "ArrowDown"},
    {"Left", display::key_text::left, "ArrowLeft"},
    {"Right", display::key_text::right, "ArrowRight"},
    {"Enter", display::key_text::enter, "Enter"},
    {"Esc", "\x1b"sv, "Escape"},
    {"Tab", "\t"sv, ""},
    {"Backspace", "\b"sv, "Backspace"},
    {"Space", " "sv, ""},
    {"F1", "\0\x3b"sv, "F1"},
    {"F2", "\0\x3c"sv, "F2"},
    {"F3", "\0\x3d"sv, "F3"},
    {"F4", "\0\x3e"sv, "F4"},
    {"F5", "\0\x3f"sv, ""},  // the page's reload
    {"F6", "\0\x40"sv, ""},  // the page's address bar
    {"F7", "\0\x41"sv, "F7"},
    {"F8", "\0\x42"sv, "F8"},
    {"F9", "\0\x43"sv, "F9"},
    {"F10", "\0\x44"sv, "F10"},
    {"Home", "\0\x47"sv, "Home"},
    {"End", "\0\x4f"sv, "End"},
    {"PgUp", "\0\x49"sv, "PageUp"},
    {"PgDn", "\0\x51"sv, "PageDown"},
    {"Ins", "\0\x52"sv, "Insert"},
    {"Del", "\0\x53"sv, "Delete"},
}};

// The key text of the key named `name` (as the table spells it); empty for no such key.
std::string namedKeyText(std::string_view name);

// The names as a help lists them: "<Up> <Down> ... <F1>..<F10> ... <Del>".
std::string namedKeyList();

}  // namespace keyscript
