// SPDX-License-Identifier: MIT
#include "app/calcola.h"

#include <variant>

#include "app/eta.h"
#include "platform/fault/callstack.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/say.h"

namespace app {

void CALCOLA(const std::string& nome, date::Date nascita, kit::TSay& riga1, kit::TSay& riga2,
             kit::TSay& riga3) {
    fault::Procedure procedura("CALCOLA");
    // Read once and passed down, so the age and the birthday check both use the same day.
    const date::Date oggi = date::today();
    const EsitoEta esito = calcola_righe(nome, nascita, oggi);
    // A refusal shows the stop box and returns before any SetText, so the three lines keep their
    // previous text.
    if (const auto* rifiuto = std::get_if<Rifiuto>(&esito)) {
        kit::MSGSTOP(rifiuto->testo, rifiuto->titolo);
        return;
    }
    const RigheEta& righe = std::get<RigheEta>(esito);
    riga1.SetText(righe.riga1);
    riga1.Refresh();
    riga2.SetText(righe.riga2);
    riga2.Refresh();
    riga3.SetText(righe.riga3);
    riga3.Refresh();
}

}  // namespace app
