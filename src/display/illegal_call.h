#pragma once
// The one error the display services raise: a call the screen cannot honour.

#include <stdexcept>
#include <string>

namespace display {

inline constexpr const char* illegalCallMessage = "Chiamata di funzione non lecita";

class IllegalCall : public std::runtime_error {
public:
    // `detail` says what was wrong, for developers; users see only the message.
    explicit IllegalCall(std::string detail) : std::runtime_error(illegalCallMessage), detail_(std::move(detail)) {}
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

}  // namespace display
