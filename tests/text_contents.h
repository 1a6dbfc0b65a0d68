#pragma once
// What the tests hand the whole-or-nothing writers to write: a text, whose short write is the
// writer's failure.

#include <cstdio>
#include <string>

#include "imagefile/atomic_file.h"

namespace test {

inline imagefile::FileContents text(const std::string& contents) {
    return [contents](std::FILE* file) {
        return std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    };
}

}  // namespace test
