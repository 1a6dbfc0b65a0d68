#pragma once
// A folder made for one test's files: a fresh name under TEST_TMPDIR or TMPDIR (or /tmp), made
// with mkdtemp, and removed with everything in it when the test ends, pass or fail. Two runs of
// the suite side by side never share a name.

#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test {

class TestFolder {
public:
    TestFolder() {
#ifdef _WIN32
        // Windows has no mkdtemp: a random name, taken only if create_directory made it.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = base() / ("calventirasto-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) path_ = candidate;
        }
        if (path_.empty()) throw std::runtime_error("no free test folder name under " + base().string());
#else
        std::string pattern = (base() / "calventirasto-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = pattern;
#endif
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    static std::filesystem::path base() {
        for (const char* name : {"TEST_TMPDIR", "TMPDIR"})
            if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') return value;
        return std::filesystem::temp_directory_path();
    }

    std::filesystem::path path_;
};

// The names in a folder, sorted: what a test expects to find there, and nothing else.
inline std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file's bytes, read back whole ("" when it cannot be read).
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace test
