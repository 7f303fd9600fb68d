// SPDX-License-Identifier: MIT
// The table engine: dBase III tables with NTX indexes in numbered work areas
// under aliases. The program's modules call these operations by the names
// they have always had; every failure goes to the installed error handler.
//
// Texts cross this interface in UTF-8; the files hold Windows-1252.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/date/date.h"

namespace table {

// ---- values and structures --------------------------------------------

// A field's value: a text (character fields) or a date (date fields).
using Value = std::variant<std::string, date::Date>;

// One row of a table structure: name, type letter ("C" or "D"), width, decimals.
struct FieldSpec {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

// ---- errors ---------------------------------------------------------------

// A failure raises a fault::Error through the fault layer's installed
// handler, and the operation repeats on Retry and fails on Default. The
// engine's subcodes: 1001 open error (table), 1002 alias does not exist
// (operation: the alias), 1003 open error (index), 1004 create error
// (table), 1005 alias already in use, 1006 create error (index), 1009 field
// does not exist (operation names the field), 1010 read error, 1011 write
// error, 1012 corruption detected (an index header: no choice), 1020 data
// type error (also a text Windows-1252 cannot hold), 1021 argument error (a
// structure or key the engine cannot make), 1023 exclusive required, 2001
// workarea not in use.
//
// An open refused for sharing or access while a default is allowed never
// reaches the handler: it fails quietly and sets the network-error flag.

// The network-error flag: set by a quiet failure, cleared by a successful open.
bool NETERR();

// The language of the engine's error descriptions: "EN" (the default) or "IT".
void set_language(std::string_view code);
std::string language();

// ---- tables and work areas --------------------------------------------------

// True when a file of that name exists, its name matched without regard to
// letter case in its directory. No extension is added.
//
// Names that differ only in letter case follow one rule in every operation
// (this test, the opens and the creates): the exact name when it exists,
// else the first case-blind match in byte order. Files that the engine
// creates or rewrites whole take their name by rename from a complete,
// synced copy, so a stop at any moment leaves the old file or the new one.
bool FILE(const std::string& name);

// Creates the file (".DBF" added to a name without extension), empty,
// replacing any, and closes it again; the current area stays as it was.
bool DBCREATE(const std::string& file, const std::vector<FieldSpec>& fields);

// Opens a table. With new_area the lowest free work area is taken and made
// current; the alias defaults to the file's base name. Exclusive unless
// shared. Returns false when the open failed (quietly or after Default).
bool DBUSEAREA(bool new_area, const std::string& driver, const std::string& file,
               const std::string& alias, bool shared = false, bool read_only = false);

// Creates an index bag (".NTX" added) with one order named after the bag,
// keyed by key_text and evaluated through key, made the controlling order;
// the record pointer goes to the top.
bool DBCREATEINDEX(const std::string& bag, const std::string& key_text, std::function<Value()> key,
                   bool unique = false);

void ORDLISTCLEAR();                       // every order of the current area closed
bool ORDLISTADD(const std::string& bag);   // bag opened; becomes controlling if none is
bool ORDLISTREBUILD();                     // every order rebuilt; pointer at the top
bool ORDSETFOCUS(const std::string& tag);  // makes the tag's order controlling; pointer stays

// True past the last record, on an empty table and with no table open.
// (Spelt with a trailing underscore: EOF is a standard macro.)
bool EOF_();
bool BOF();

void DBSKIP(long count = 1);  // moves in the controlling order
void DBGOTOP();               // first record in the controlling order, else physical
void DBGOBOTTOM();            // last record in the controlling order, else physical
void DBGOTO(long recno);      // that record; beyond the last: end of file, blank fields
bool DBAPPEND();              // blank record appended and current
void DBDELETE();              // current record marked deleted
bool DELETED();               // current record marked deleted?
bool DBPACK();                // marked records removed, orders rebuilt, pointer at the top
bool DBZAP();                 // every record removed
void DBCLOSEAREA();           // pending record and header written, table and bags closed
void DBCLOSEALL();            // every area closed (the error handler's quit)

long RECNO();    // current record number; LASTREC() + 1 at end of file
long LASTREC();  // number of records

// Work area number of an alias (case-insensitive), 0 when none has it.
int SELECT(const std::string& alias);
// Number of the current work area.
int SELECT();
// Makes the area current (0 or a free number makes an empty area current).
void DBSELECTAREA(int area);
// Alias of the current area, empty when none is open there.
std::string ALIAS();

// Runs fn with the alias's area current, then makes the previous area
// current again. A missing alias raises "Alias does not exist" (1002, retry
// or quit only) and fn does not run.
void with_alias(const std::string& alias, const std::function<void()>& fn);

// ---- fields ---------------------------------------------------------------

// A get/set closure on a field of an area's current record: called with
// nullopt it reads the field, with a value it writes and returns it.
using FieldBlock = std::function<Value(const std::optional<Value>&)>;
FieldBlock FIELDWBLOCK(const std::string& field, int area);

// Field by alias. Read: the current record's value, text at full width.
// Write: text cut or blank-filled to the width; the record is saved at the
// next move or close. A text that Windows-1252 cannot hold raises an error
// and writes nothing.
Value field_get(const std::string& alias, const std::string& field);
void field_put(const std::string& alias, const std::string& field, const Value& value);

// ---- the controlling order, for the register grid -----------------------

// Soft seek: the first record whose key begins with or follows the prefix;
// true when its key begins with the prefix. At end of file when none follows.
bool DBSEEK(std::string_view key_prefix, bool soft = true);
// Position (1-based) of the current record in the controlling order; 0 at end of file.
long ORDKEYNO();
// Number of keys in the controlling order (the record count without one).
long ORDKEYCOUNT();
// Moves to the record at that position of the controlling order.
void ORDKEYGOTO(long position);

// ---- what the error handler reports ---------------------------------------

struct AreaInfo {
    int area = 0;
    std::string alias;
    std::string file;  // the full path of the open table
    long recno = 0;
    long lastrec = 0;
};
std::vector<AreaInfo> open_areas();

}  // namespace table
