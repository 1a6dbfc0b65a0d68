// The words for a failed write, the same on every platform.

#include <string>
#include <system_error>

#include "imagefile/atomic_file.h"
#include "messages/path_text.h"
#include "messages/system_reason.h"

namespace imagefile {

// Call it only from inside a catch handler: it rethrows the exception being handled to find its
// type, and with none in flight the bare throw ends the program. An exception that matches no
// handler here passes on to the caller.
std::string writeFailureText(const std::filesystem::path& path, bool intoFolder) {
    const auto quoted = [](const std::filesystem::path& named) { return "'" + messages::printablePath(named) + "'"; };
    const std::string failed = std::string("impossibile scrivere ") + (intoFolder ? "in " : "") + quoted(path) + ": ";
    try {
        throw;
    } catch (const FolderNotSynced& error) {
        // The file is in place in this case, so the text leaves out the "impossibile scrivere"
        // opening and names placed(), not `path`.
        return quoted(error.placed()) +
               " è al suo posto, ma potrebbe non sopravvivere a un'interruzione di corrente: la cartella non si è "
               "potuta sincronizzare (" +
               messages::reasonText(error.code()) + ")";
    } catch (const RefusedName& error) {
        return failed + error.what();
    } catch (const std::system_error& error) {
        return failed + messages::reasonText(error.code());
    }
}

}  // namespace imagefile
