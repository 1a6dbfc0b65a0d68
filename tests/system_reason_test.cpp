#include "messages/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace {

using messages::reasonText;

std::error_code code(int value) { return std::make_error_code(static_cast<std::errc>(value)); }

TEST(SystemReason, NamesWhatTheUserRanInto) {
    const std::vector<std::pair<int, std::string>> cases{
        {EACCES, "permesso negato"},
        {ENOSPC, "spazio esaurito sul dispositivo"},
        {ENXIO, "dispositivo inesistente"},
        {EPIPE, "chiuso dall'altra parte"},
        {EISDIR, "è una cartella"},
    };
    for (const auto& [value, words] : cases) EXPECT_EQ(reasonText(code(value)), words) << value;
}

TEST(SystemReason, AnyOtherCodeByItsName) {
    EXPECT_EQ(reasonText(code(ECHILD)), "errore di sistema ECHILD");
    EXPECT_EQ(reasonText(std::error_code(ESRCH, std::system_category())), "errore di sistema ESRCH");
    EXPECT_EQ(reasonText(code(4000)), "errore di sistema 4000");
}

}  // namespace
