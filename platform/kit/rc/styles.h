// SPDX-License-Identifier: MIT
// The window, dialog and control style bits that a resource script names,
// with the values the dialog manager gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

using Style = std::uint32_t;

// ---- window styles ----------------------------------------------------------
inline constexpr Style WS_POPUP = 0x80000000;
inline constexpr Style WS_CHILD = 0x40000000;
inline constexpr Style WS_MINIMIZE = 0x20000000;
inline constexpr Style WS_VISIBLE = 0x10000000;
inline constexpr Style WS_DISABLED = 0x08000000;
inline constexpr Style WS_CLIPSIBLINGS = 0x04000000;
inline constexpr Style WS_CLIPCHILDREN = 0x02000000;
inline constexpr Style WS_MAXIMIZE = 0x01000000;
inline constexpr Style WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
inline constexpr Style WS_BORDER = 0x00800000;
inline constexpr Style WS_DLGFRAME = 0x00400000;
inline constexpr Style WS_VSCROLL = 0x00200000;
inline constexpr Style WS_HSCROLL = 0x00100000;
inline constexpr Style WS_SYSMENU = 0x00080000;
inline constexpr Style WS_THICKFRAME = 0x00040000;
inline constexpr Style WS_GROUP = 0x00020000;
inline constexpr Style WS_TABSTOP = 0x00010000;
inline constexpr Style WS_MINIMIZEBOX = 0x00020000;  // on a top-level window
inline constexpr Style WS_MAXIMIZEBOX = 0x00010000;  // on a top-level window

// ---- dialog styles ----------------------------------------------------------
inline constexpr Style DS_ABSALIGN = 0x0001;
inline constexpr Style DS_SYSMODAL = 0x0002;
inline constexpr Style DS_SETFONT = 0x0040;
inline constexpr Style DS_MODALFRAME = 0x0080;
inline constexpr Style DS_NOIDLEMSG = 0x0100;
inline constexpr Style DS_SETFOREGROUND = 0x0200;
inline constexpr Style DS_3DLOOK = 0x0004;
inline constexpr Style DS_CENTER = 0x0800;

// ---- button styles (the low four bits are the kind) -------------------------
inline constexpr Style BS_TYPEMASK = 0x000F;
inline constexpr Style BS_PUSHBUTTON = 0x0000;
inline constexpr Style BS_DEFPUSHBUTTON = 0x0001;
inline constexpr Style BS_CHECKBOX = 0x0002;
inline constexpr Style BS_AUTOCHECKBOX = 0x0003;
inline constexpr Style BS_RADIOBUTTON = 0x0004;
inline constexpr Style BS_3STATE = 0x0005;
inline constexpr Style BS_AUTO3STATE = 0x0006;
inline constexpr Style BS_GROUPBOX = 0x0007;
inline constexpr Style BS_AUTORADIOBUTTON = 0x0009;

// ---- static styles (the low five bits are the kind) -------------------------
inline constexpr Style SS_TYPEMASK = 0x001F;
inline constexpr Style SS_LEFT = 0x0000;
inline constexpr Style SS_CENTER = 0x0001;
inline constexpr Style SS_RIGHT = 0x0002;
inline constexpr Style SS_ICON = 0x0003;
inline constexpr Style SS_BLACKRECT = 0x0004;
inline constexpr Style SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr Style SS_BITMAP = 0x000E;
inline constexpr Style SS_NOPREFIX = 0x0080;
inline constexpr Style SS_SUNKEN = 0x1000;

// ---- edit styles ------------------------------------------------------------
inline constexpr Style ES_LEFT = 0x0000;
inline constexpr Style ES_CENTER = 0x0001;
inline constexpr Style ES_RIGHT = 0x0002;
inline constexpr Style ES_MULTILINE = 0x0004;
inline constexpr Style ES_UPPERCASE = 0x0008;
inline constexpr Style ES_PASSWORD = 0x0020;
inline constexpr Style ES_AUTOVSCROLL = 0x0040;
inline constexpr Style ES_AUTOHSCROLL = 0x0080;
inline constexpr Style ES_READONLY = 0x0800;
inline constexpr Style ES_WANTRETURN = 0x1000;

// ---- combo box styles (the low two bits are the kind) -----------------------
inline constexpr Style CBS_TYPEMASK = 0x0003;
inline constexpr Style CBS_SIMPLE = 0x0001;
inline constexpr Style CBS_DROPDOWN = 0x0002;
inline constexpr Style CBS_DROPDOWNLIST = 0x0003;
inline constexpr Style CBS_SORT = 0x0100;

// ---- list box styles --------------------------------------------------------
inline constexpr Style LBS_NOTIFY = 0x0001;
inline constexpr Style LBS_SORT = 0x0002;

// The value of a style name of the script (without regard to case), nullopt
// for a name it does not know.
std::optional<Style> style_value(std::string_view name);

}  // namespace kit
