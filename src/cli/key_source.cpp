/*
 * Turns keys given as text, or read from a stream, into one key tape. A script given as text is
 * used before any file name is looked at; the name "-" selects the stream passed in, and other
 * names are opened as files. Both kinds of stream go through readStream, which turns errors of
 * parsing, length and reading into a KeysError naming the source or its line.
 */
#include "cli/key_source.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/options_reader.h"
#include "keyscript/key_script.h"
#include "messages/path_text.h"
#include "messages/system_reason.h"

namespace cli {

namespace {

// Why the process's standard input cannot be read as a script, if it cannot.
std::error_code standardInputFault() {
    struct stat status {};
    if (fstat(STDIN_FILENO, &status) != 0) return {errno, std::generic_category()};
    if (S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    return {};
}

// `source` names the stream in a sentence, `place` before a line number ("k.txt:3: ...").
session::KeyTape readStream(std::istream& in, const std::string& source, const std::string& place) {
    try {
        return session::readKeys(in);
    } catch (const keyscript::KeyScriptError& error) {
        throw KeysError(place + ":" + std::to_string(error.line()) + ": " + std::string(error.reason()));
    } catch (const session::ScriptTooLong& error) {
        throw KeysError(source + " " + error.what());
    } catch (const std::system_error& error) {
        throw KeysError("impossibile leggere " + source + ": " + messages::reasonText(error.code()));
    }
}

}  // namespace

session::KeyTape readKeySource(const std::optional<std::string>& script, const std::optional<std::string>& file,
                               std::istream& standardInput) {
    if (script) {
        try {
            return session::keysOfScript(*script);
        } catch (const keyscript::KeyScriptError& error) {
            throw KeysError(std::string("nei tasti di --keys, ") + error.what());
        }
    }
    if (!file) return {};
    if (file->empty()) throw UsageError("l'opzione --keys-file richiede un file, o - per lo standard input");
    if (*file == "-") {
        const std::string source = "lo standard input";
        // Only std::cin stands for the process's descriptor 0; another stream passed in has
        // nothing that fstat could check.
        if (&standardInput == &std::cin)
            if (const std::error_code fault = standardInputFault())
                throw KeysError("impossibile leggere " + source + ": " +
                                (fault == std::errc::bad_file_descriptor ? "è chiuso" : messages::reasonText(fault)));
        return readStream(standardInput, source, "standard input");
    }
    const std::filesystem::path path = messages::pathFromUtf8(*file);
    const std::string shownName = messages::printablePath(path);
    const std::string shownFile = "'" + shownName + "'";
    const std::string source = "il file di tasti " + shownFile;
    // The error is dropped on purpose: a path that cannot be examined counts as no folder, and
    // opening it below then gives the reason. A folder must be caught here because on POSIX it can
    // open without an error and fail only when read.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw KeysError("impossibile leggere " + source + ": " +
                        messages::reasonText(std::make_error_code(std::errc::is_a_directory)));
    // A failed open leaves its reason in errno at best, so a value left by an earlier call is
    // cleared first; if it is still 0 afterwards, EIO is reported.
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw KeysError("impossibile leggere " + source + ": " +
                        messages::reasonText(std::error_code(errno ? errno : EIO, std::generic_category())));
    return readStream(stream, source, shownName);
}

}  // namespace cli
