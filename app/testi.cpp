// SPDX-License-Identifier: MIT
#include "app/testi.h"

#include <memory>
#include <optional>

#include "comune/comune.h"
#include "felimetro/settings.h"
#include "platform/fault/callstack.h"
#include "platform/kit/button.h"
#include "platform/kit/dialog.h"
#include "platform/kit/font.h"
#include "platform/kit/multiget.h"

namespace app {

// Both texts are built piece by piece, one paragraph a piece, and their
// wording, slips included, stays exactly as the program has always shown it.

std::string testo_info() {
    // Each paragraph ends in \r\n, and a second \r\n leaves a blank line between sections in the
    // multi-line edit.
    std::string t;
    t += "IL COMPUTO DEL TEMPO:\r\n\r\n";
    t += "L'età viene ricavata dalla conta del numero di giorni trascorsi tra la data di nascita e "
         "la data odierna.\r\n";
    t +=
        "Il calcolo degli anni è dato necessariamente dalla divisione per 365.25 (considerando i "
        "bisestili), mentre per i mesi si calcola un mese medio di 30,4375 giorni (365.25/12).\r\n";
    t +=
        "Per questa ragione, rispetto al confronto col calendario, il calcolo è solo 'abbastanza "
        "preciso' per via che il nostro mese medio non coinciderà con i 28, 29, 30 o 31 giorni dei "
        "vari mesi reali: potrà cioè 'sballare' di un giorno o due avanti o indietro a seconda del "
        "mese in cui si sta calcolando.\r\n";
    t +=
        "La cosa importante da controllare è però la data impostata sul PC, in quanto il programma "
        "usa questa come suo concetto di 'oggi' e se non fosse correttamente impostata, allora sì "
        "che i conti sarebbero davvero imprecisi!\r\n";
    t += "Detto questo, abbiamo capito che questo programmino è solo un'utilirà senza alcuna "
         "pretesa scientifico-seriosa; passiamo perciò a parlare un pò di noi...\r\n\r\n";
    t += "PUBBLICITA' ;-)\r\n\r\n";
    // The breeder's presentation of the cattery and its town.
    t += std::string(settings::kCatteryPresentation) + "\r\n\r\n";
    t += "Venite a visitare il nostro sito, scoprirete chi siamo, i cuccioli eventualmente "
         "disponibili, vedrete le fotografie deii nostri gatti e vi farete un'idea di come li "
         "alleviamo e conviviamo con questi bellissimi animali.\r\n\r\n";
    t +=
        "Nel frattempo speriamo troviate utile questo piccolo programmino, inclusa la comparazione "
        "età gatto <-> età umana (che non serve proprio a niente ma al cui inserimento non ho "
        "saputo resisrere!).\r\n";
    t += "Quindi, in attesa di trovarvi sul nostro sito, vi salutiamo cordialmente!\r\n\r\n";
    // The breeders' signature.
    t += std::string(settings::kBreedersSignature) + "\r\n";
    t += "ZENDRA'S CATTERY\r\n";
    return t;
}

std::string testo_aiuto() {
    // Each instruction is its own paragraph followed by a blank line, except the closing word.
    std::string t;
    t += "CONFIGURAZIONE:\r\n\r\n";
    t += "Per prima cosa occorre inserire i dati dei mici che si desidera includere, e per fare "
         "ciò, occorre premere il pulsante IMPOSTA.\r\n\r\n";
    t +=
        "A questo punto, per aggiungere un micio premere NUOVO MICIO e si noterà la comparsa di un "
        "record vuoto nell'area della lista a fianco del pulsante.\r\n\r\n";
    t += "Con un DOPPIO CLICK del mouse sul campo da riempire si entra in modalità scrittura e si "
         "può immettere il nome del micio, per confermare dare INVIO.\r\n\r\n";
    t += "Fare lo stesso col campo a fianco per inserire la data di nascita in formato "
         "GG-MM-AA.\r\n\r\n";
    t += "Per VARIARE i dati basterà posizionarsi sul micio da variare e con un DOPPIO CLICK si "
         "andrà in modalità variazione.\r\n\r\n";
    t +=
        "Per togliere un micio dall'elenco, posizionarsi sulla riga del gatto che si vuol togliere "
        "e premere il pulsante TOGLI MICIO (una conferma viene richiesta).\r\n\r\n";
    t += "Per usare il programma, basterà scegliere il nome del gatto dal MENÙ A TENDINA della "
         "finestra principale ed il programma calcolerà in automatico l'età.\r\n\r\n";
    t += "Enjoy.";
    return t;
}

namespace {

// The text box's font: the dialog face, a little taller.
constexpr int kAltezzaTesto = -14;

// The text box: template "MSG", the text in edit 101 (read-only by its
// style), "OK" (1) ending it. Everything is made anew at each showing, so the
// box always opens on the top of its text.
void mostra_testo(std::string& testo, const std::string& titolo) {
    // Made anew at each showing, with the dialogs' face and the taller kAltezzaTesto.
    const std::shared_ptr<kit::TFont> font =
        kit::TFont::New(comune::kFacciaDialoghi, 0, kAltezzaTesto);
    // Its owner is comune::OWIN, which FELIMETRO sets to the main dialog while that dialog is
    // open.
    const std::unique_ptr<kit::TDialog> dialogo =
        kit::TDialog::New("MSG", titolo, comune::OWIN, font);
    // The edit is bound through a single accessor. Called with a value, it stores that value into
    // testo; called without one, it returns testo. Either way the edit works directly on the
    // caller's string.
    kit::TMultiGet::ReDefine(
        101,
        [&testo](std::optional<std::string> valore) {
            // Only a given value overwrites the text; an empty optional leaves testo as it is.
            if (valore) testo = *valore;
            return testo;
        },
        *dialogo);
    // Captures the unique_ptr by reference. This works because the dialog can only be ended inside
    // Activate, before this function returns and the pointer goes away.
    kit::TButton::ReDefine(
        1, [&dialogo] { dialogo->End(); }, *dialogo);
    // Centred like the main dialog. The call returns once OK ends the box, and the dialog is then
    // destroyed when this scope ends.
    dialogo->Activate(true);
}

}  // namespace

void INFO() {
    fault::Procedure procedura("INFO");
    // A local copy, because mostra_testo takes the text by non-const reference. Edits change only
    // this copy, so each showing starts from the full text.
    std::string testo = testo_info();
    mostra_testo(testo, kTitoloInfo);
}

void AIUTO() {
    fault::Procedure procedura("AIUTO");
    // As in INFO, a fresh copy for each showing.
    std::string testo = testo_aiuto();
    mostra_testo(testo, kTitoloAiuto);
}

}  // namespace app
