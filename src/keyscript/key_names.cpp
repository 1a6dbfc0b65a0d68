#include "keyscript/key_names.h"

namespace keyscript {

std::string namedKeyText(std::string_view name) {
    for (const NamedKey& key : namedKeys)
        if (key.name == name) return std::string(key.text);
    return {};
}

std::string namedKeyList() {
    std::string list;
    for (const NamedKey& key : namedKeys) {
        // The function keys between F1 and F10 go without saying.
        if (key.name.size() >= 2 && key.name[0] == 'F' && key.name != "F1" && key.name != "F10") continue;
        if (!list.empty()) list += key.name == "F10" ? ".." : " ";
        list += "<" + std::string(key.name) + ">";
    }
    return list;
}

}  // namespace keyscript
