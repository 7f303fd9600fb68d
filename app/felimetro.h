// SPDX-License-Identifier: MIT
// The program's main function: the start-up and the main dialog.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The first-run notice, shown when neither "MICI.DBF" nor "MICI.NTX" exists
// in the working directory.
inline constexpr const char* kAvvisoPrimaVolta =
    "Questa sembra essere la prima volta che avvii il programma:\r\r"
    "ti consiglio prima di cominciare ad usarlo, di spendere un\r"
    "minuto per leggere come funziona e le semplici istruzioni per\r"
    "la sua corretta configurazione. Potrai accedere a queste\r"
    "brevi spiegazioni attraverso i bottoni Teoria e Pratica.\r";
inline constexpr const char* kTitoloAvviso = "IL FELIMETRO";

// What follows the program's name and version in the main dialog's title.
inline constexpr const char* kCodaTitolo = ": Calcola l'età dei tuoi mici!";

// The link control's tooltip.
inline constexpr const char* kSuggerimentoLink = "Vai al sito Zendra's Cattery";

// Runs the program: prepares the run, shows the main dialog modal and centred
// and returns once it has ended. The result is the process's exit status, 0.
int FELIMETRO();

// The main dialog's title: the executable's name part, the version suffix
// (" v1.00a", or "Errore" when the version stamp failed) and the tail.
std::string titolo(const std::string& nome, const std::string& versione);

// The host part of a web address: the address without its scheme and the
// "://" after it ("https://www.example.org" gives "www.example.org"). An
// address without "://" stays as it is.
std::string parte_host(std::string_view indirizzo);

// The banner's command line for the address, passed whole with its scheme.
std::string comando_banner(std::string_view indirizzo);

}  // namespace app
