// SPDX-License-Identifier: MIT
#include "register/dati.h"

#include <memory>
#include <string>

#include "comune/comune.h"
#include "platform/fault/callstack.h"
#include "platform/kit/browse.h"
#include "platform/kit/button.h"
#include "platform/kit/dialog.h"
#include "platform/kit/editcell.h"
#include "platform/kit/font.h"
#include "platform/kit/msgbox.h"
#include "platform/table/engine.h"

namespace register_ {
namespace {

// The register template's controls.
constexpr int kIdOk = 101;
constexpr int kIdNuovo = 102;
constexpr int kIdGriglia = 103;
constexpr int kIdTogli = 104;

constexpr const char* kTitolo = "Gestione dei mici da monitorare:";

// Column widths, in eighths of the system font's horizontal base unit.
constexpr int kLarghezzaNome = 275;
constexpr int kLarghezzaData = 75;

}  // namespace

void MICI() {
    fault::Procedure procedura("MICI");

    // 1. to 3. The opening of the cat table, as for the cat list.
    comune::apri_tabella_gatti();

    // 4. and 5. The font and the dialog, owned by the main dialog.
    const std::shared_ptr<kit::TFont> font =
        kit::TFont::New(comune::kFacciaDialoghi, 0, comune::kAltezzaDialoghi);
    std::unique_ptr<kit::TDialog> dialogo = kit::TDialog::New("MICI", kTitolo, comune::OWIN, font);
    kit::TDialog& d = *dialogo;

    // 6. The grid on the table that is current now, with its two columns.
    kit::TCBrowse* griglia = nullptr;
    griglia = kit::TCBrowse::ReDefine(
        kIdGriglia, d, [&griglia](int y, int x, int) { kit::EDITCELL(*griglia, y, x); });
    const int area = table::SELECT(table::ALIAS());
    griglia->AddColumn(kit::TCColumn::New("Nome micio", table::FIELDWBLOCK("NOME", area),
                                          kLarghezzaNome, true, "MICI"));
    griglia->AddColumn(kit::TCColumn::New("Data nascita", table::FIELDWBLOCK("DATA", area),
                                          kLarghezzaData, true, "MICI"));

    // 7. The buttons.
    kit::TButton::ReDefine(
        kIdNuovo, [&griglia] { MICI_1(*griglia); }, d);
    kit::TButton::ReDefine(
        kIdTogli, [&griglia] { MICI_2(*griglia); }, d);
    kit::TButton::ReDefine(
        kIdOk, [&d] { d.End(); }, d);

    // 8. Modal and centred, until it ends.
    d.Activate(true);

    // 9. The table closed, the previous work area current again.
    table::with_alias("MICI", table::DBCLOSEAREA);
}

void MICI_1(kit::TCBrowse& grid) {
    fault::Procedure procedura("MICI_1");
    table::DBAPPEND();
    table::DBGOTOP();
    table::ORDLISTREBUILD();
    grid.Refresh();
}

void MICI_2(kit::TCBrowse& grid) {
    fault::Procedure procedura("MICI_2");
    if (!kit::MSGNOYES("Cancellare questo micio?", "CANCELLAZIONE")) return;
    table::DBDELETE();
    table::DBPACK();
    table::DBGOTOP();
    table::ORDLISTREBUILD();
    grid.Refresh();
}

}  // namespace register_
