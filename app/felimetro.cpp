// SPDX-License-Identifier: MIT
#include "app/felimetro.h"

#include <memory>
#include <optional>
#include <vector>

#include "app/calcola.h"
#include "app/gatti.h"
#include "app/tcbug.h"
#include "app/testi.h"
#include "comune/comune.h"
#include "felimetro/settings.h"
#include "platform/date/date.h"
#include "platform/fault/callstack.h"
#include "platform/kit/bitmap.h"
#include "platform/kit/button.h"
#include "platform/kit/combobox.h"
#include "platform/kit/dialog.h"
#include "platform/kit/font.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/say.h"
#include "platform/kit/shell.h"
#include "platform/kit/urllink.h"
#include "platform/table/engine.h"
#include "register/dati.h"
#include "version/versione.h"

namespace app {

namespace {

// The template ids of the main dialog's controls.
constexpr int kIdEsci = 1;
constexpr int kIdRiga1 = 10;
constexpr int kIdRiga2 = 11;
constexpr int kIdRiga3 = 12;
constexpr int kIdTeoria = 101;
constexpr int kIdPratica = 102;
constexpr int kIdImposta = 103;
constexpr int kIdScelta = 105;
constexpr int kIdLink = 106;
constexpr int kIdAllevamento = 107;
constexpr int kIdBanner = 110;

constexpr kit::Color kVerde = kit::RGB(0, 128, 0);

// Clears the public variable when the main dialog goes away, so that it never
// names a dialog that no longer exists.
struct AzzeraOwin {
    ~AzzeraOwin() { comune::OWIN = nullptr; }
};

// The self-restart: ends the dialog and has the shell start the running
// executable again, with no arguments, in the current working directory;
// this process then ends as the dialog's loop returns.
void RESTART(kit::TDialog& dialogo) {
    dialogo.End();
    kit::SHELLEXECUTE(nullptr, "", kit::GETMODULEFILENAME(kit::GETINSTANCE()), "", "",
                      kit::SW_SHOWNORMAL);
}

}  // namespace

std::string titolo(const std::string& nome, const std::string& versione) {
    return nome + versione + kCodaTitolo;
}

std::string parte_host(std::string_view indirizzo) {
    const std::size_t schema = indirizzo.find("://");
    if (schema == std::string_view::npos) return std::string(indirizzo);
    return std::string(indirizzo.substr(schema + 3));
}

std::string comando_banner(std::string_view indirizzo) {
    return std::string(kit::kUrlHandlerPrefix) + std::string(indirizzo);
}

int FELIMETRO() {
    fault::Procedure procedura("FELIMETRO");

    // 1. The public variable that will hold the main dialog.
    comune::OWIN = nullptr;
    AzzeraOwin azzera_owin;

    // 2. The first-run notice.
    if (!table::FILE("MICI.DBF") && !table::FILE("MICI.NTX")) {
        kit::MSGINFO(kAvvisoPrimaVolta, kTitoloAvviso);
    }

    // 3. The title: the executable's name part, its version, the tail.
    const std::string nome = kit::CFILENOEXT(kit::GETMODULEFILENAME(kit::GETINSTANCE()));
    // The suffix comes from the version stamp, given the same full path
    // obtained again by the same two calls; "Errore" goes in unchanged.
    const std::string versione = version::VERSIONE(kit::GETMODULEFILENAME(kit::GETINSTANCE()));
    const std::string titolo_dialogo = titolo(nome, versione);

    // 4. The browse warm-up, before the language and the date settings.
    TCBUG();

    // 5. to 7. The language of the run-time texts, the date format, the epoch.
    table::set_language("IT");
    date::set_century(false);
    date::set_epoch(1980);

    // 8. and 9. The cat table, created when missing, and the cat list.
    crea_tabella_gatti();
    const std::vector<Gatto> gatti = CARICA_GATTI();
    const std::vector<std::string> nomi = FORMA_LISTA(gatti);

    // 10. The dialog font and the bold one; the link's underlined one.
    using comune::kAltezzaDialoghi;
    using comune::kFacciaDialoghi;
    const std::shared_ptr<kit::TFont> font = kit::TFont::New(kFacciaDialoghi, 0, kAltezzaDialoghi);
    const std::shared_ptr<kit::TFont> grassetto =
        kit::TFont::New(kFacciaDialoghi, 0, kAltezzaDialoghi, true);
    const std::shared_ptr<kit::TFont> sottolineato =
        kit::TFont::New(kFacciaDialoghi, 0, kAltezzaDialoghi, false, false, true);

    // The chooser's bound value: unset until the dialog opens.
    std::optional<std::string> valore_scelta;
    const std::string host = parte_host(settings::kWebAddress);

    // 11. The main dialog.
    std::unique_ptr<kit::TDialog> dialogo =
        kit::TDialog::New("FELIMETRO", titolo_dialogo, nullptr, font);
    comune::OWIN = dialogo.get();
    kit::TDialog& d = *dialogo;

    // 12. The bindings, in this order.
    kit::TBitmap::ReDefine(
        kIdBanner, "ZENDRA",
        [] { kit::WINEXEC(comando_banner(settings::kWebAddress), kit::SW_SHOWNORMAL); }, d);

    kit::TComboBox* scelta = nullptr;
    kit::TSay* riga1 = nullptr;
    kit::TSay* riga2 = nullptr;
    kit::TSay* riga3 = nullptr;
    scelta = kit::TComboBox::ReDefine(
        kIdScelta, valore_scelta, nomi,
        [&] {
            const int posizione = scelta->position();
            if (posizione < 1 || posizione > static_cast<int>(gatti.size())) return;
            const Gatto& gatto = gatti[static_cast<std::size_t>(posizione - 1)];
            CALCOLA(gatto.nome, gatto.data, *riga1, *riga2, *riga3);
        },
        d);
    riga1 = kit::TSay::ReDefine(kIdRiga1, {}, d, std::nullopt, grassetto);
    riga2 = kit::TSay::ReDefine(kIdRiga2, {}, d);
    riga3 = kit::TSay::ReDefine(kIdRiga3, {}, d);

    // "Imposta": the register, then always the restart.
    kit::TButton::ReDefine(
        kIdImposta,
        [] {
            register_::MICI();
            RESTART(*comune::OWIN);
        },
        d);
    kit::TButton::ReDefine(
        kIdTeoria, [] { INFO(); }, d);
    kit::TButton::ReDefine(
        kIdPratica, [] { AIUTO(); }, d);

    kit::TSay::ReDefine(kIdAllevamento, {}, d, kVerde);

    kit::TURLLink* link = nullptr;
    link = kit::TURLLink::ReDefine(
        kIdLink, d, host, host, kSuggerimentoLink, sottolineato, [&link, &host] {
            kit::SHELLEXECUTE(link->widget(), "open", host, "", "", kit::SW_SHOWNORMAL);
        });

    kit::TButton::ReDefine(
        kIdEsci, [] { comune::OWIN->End(); }, d);

    // 13. Modal and centred on the screen, until it ends.
    d.Activate(true);

    // 14. Nothing is open and nothing is saved.
    return 0;
}

}  // namespace app
