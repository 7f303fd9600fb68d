// SPDX-License-Identifier: MIT
#include "platform/table/errors.h"

#include <cerrno>

namespace table {
namespace {

// One row of the failure table: the family code a handler groups by, the numeric subcode, the
// description in each language, and whether the handler may retry or take the default answer.
struct Kind {
    int gencode;
    int subcode;
    const char* english;
    const char* italian;
    bool can_retry;
    bool can_default;
};

// Generic kinds, so that a handler can tell families of failures apart.
enum : int {
    kGenArgument = 1,
    kGenNoAlias = 15,
    kGenCreate = 20,
    kGenOpen = 21,
    kGenRead = 23,
    kGenWrite = 24,
    kGenCorruption = 32,
    kGenDataType = 33,
    kGenNoTable = 35,
    kGenExclusive = 37,
    kGenDuplicate = 41,
    kGenNoField = 42,
};

// Maps each Failure to its fixed row. Both corruption kinds share subcode 1012, but IndexCorrupt
// offers neither retry nor default.
Kind kind_of(detail::Failure f) {
    using detail::Failure;
    switch (f) {
        case Failure::CreateTable:
            return {kGenCreate, 1004, "Create error", "Errore nella creazione", true, true};
        case Failure::OpenTable:
            return {kGenOpen, 1001, "Open error", "Errore in apertura", true, true};
        case Failure::CreateIndex:
            return {kGenCreate, 1006, "Create error", "Errore nella creazione", true, true};
        case Failure::OpenIndex:
            return {kGenOpen, 1003, "Open error", "Errore in apertura", true, true};
        case Failure::TableCorrupt:
            return {kGenCorruption,           1012, "Corruption detected",
                    "Riscontrata corruzione", true, true};
        case Failure::IndexCorrupt:
            return {kGenCorruption,           1012,  "Corruption detected",
                    "Riscontrata corruzione", false, false};
        case Failure::NoTable:
            return {kGenNoTable, 2001, "Workarea not in use", "Workarea non in use", false, true};
        case Failure::NoAlias:
            return {kGenNoAlias, 1002, "Alias does not exist", "Alias inesistente", true, false};
        case Failure::DuplicateAlias:
            return {kGenDuplicate, 1005, "Alias already in use", "Alias già in uso", false, true};
        case Failure::NoField:
            return {kGenNoField, 1009, "Field does not exist", "Campo inesistente", false, true};
        case Failure::Read:
            return {kGenRead, 1010, "Read error", "Errore in lettura", true, true};
        case Failure::Write:
            return {kGenWrite, 1011, "Write error", "Errore in scrittura", true, true};
        case Failure::DataType:
            return {kGenDataType, 1020, "Data type error", "Errore nel tipo di dato", false, true};
        case Failure::Exclusive:
            return {kGenExclusive, 1023, "Exclusive required", "Richiesto uso esclusivo",
                    false,         true};
        case Failure::Argument:
            return {kGenArgument, 1021, "Argument error", "Errore negli argomenti", false, true};
    }
    // Reached only if f holds a value outside the enumerators, since every enumerator returns
    // above.
    return {kGenArgument, 0, "Error", "Errore", false, true};
}

// Set by dispatch when an open is refused for sharing or access. Cleared by clear_neterr and read
// by NETERR.
bool g_neterr = false;
// Chooses the description language for errors made after it changes. Errors already built keep
// their text.
bool g_italian = false;

}  // namespace

namespace detail {

Error make_error(Failure failure, const std::string& operation, const std::string& file,
                 int os_code) {
    const Kind k = kind_of(failure);
    Error e;
    e.gencode = k.gencode;
    e.subcode = k.subcode;
    e.operation = operation;
    e.filename = file;
    // The text is picked here, so an Error records the language in force when it was made.
    e.description = g_italian ? k.italian : k.english;
    e.can_retry = k.can_retry;
    e.can_default = k.can_default;
    e.os_code = os_code;
    // The operating system refusing an open because another process holds
    // the file, or denying access to it.
    const bool opening = failure == Failure::OpenTable || failure == Failure::OpenIndex;
    // Only open failures count as sharing. For example, OpenTable with EACCES is marked, while
    // Read with EACCES is not.
    e.sharing = opening && (os_code == EWOULDBLOCK || os_code == EAGAIN || os_code == EACCES ||
                            os_code == EPERM);
    return e;
}

// A sharing error that allows Default never reaches the handler. It only raises the flag and
// answers Default. Every other error goes to fault::raise, whose answer is returned as is.
Answer dispatch(const Error& error) {
    if (error.sharing && error.can_default) {
        g_neterr = true;
        return Answer::Default;
    }
    return fault::raise(error);
}

void clear_neterr() { g_neterr = false; }

}  // namespace detail

bool NETERR() { return g_neterr; }

// Only a two-character code equal to "IT" in any letter case selects Italian. For example, "it"
// selects Italian, while "ITA", "I" or "" fall back to English.
void set_language(std::string_view code) {
    g_italian = code.size() == 2 && (code[0] == 'I' || code[0] == 'i') &&
                (code[1] == 'T' || code[1] == 't');
}

// Returns "IT" or "EN", so passing it back to set_language keeps the same setting.
std::string language() { return g_italian ? "IT" : "EN"; }

}  // namespace table
