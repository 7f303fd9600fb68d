// SPDX-License-Identifier: MIT
#include "version/testo_versione.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text.h"

namespace version {
namespace {

// Characters `inizio` (1-based) to inizio + quanti - 1; what lies beyond the
// end is simply missing.
std::string parte(const std::string& s, std::size_t inizio, std::size_t quanti) {
    // Position 0 or past the end gives an empty part, so missing parts stay missing: parte("ab",
    // 4, 2) is "".
    if (inizio < 1 || inizio > s.size()) return {};
    return s.substr(inizio - 1, quanti);
}

// The byte at a position (1-based); 0 beyond the end.
unsigned char byte_in(const std::string& s, std::size_t posizione) {
    // Zero is never a digit, point or letter, so a short text fails the form check at its first
    // missing place.
    return posizione >= 1 && posizione <= s.size() ? static_cast<unsigned char>(s[posizione - 1])
                                                   : 0;
}

bool cifra(unsigned char c) { return c >= '0' && c <= '9'; }

// The numeric value of a text, as a whole number (the picture formatting
// rounds a fractional value half away from zero).
long long valore_intero(const std::string& s) { return std::llround(text::val(s)); }

}  // namespace

TestoVersione TestoVersione::da_byte(std::string bytes) { return TestoVersione(std::move(bytes)); }

TestoVersione TestoVersione::da_utf8(std::string_view utf8) {
    // When the whole text maps to the code page it is taken at once; otherwise each character is
    // converted on its own below.
    if (auto bytes = text::from_utf8(utf8)) return TestoVersione(std::move(*bytes));
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        // One character: its lead byte and the continuation bytes after it,
        // stray continuation bytes at the start going with the first one, as
        // text::length counts characters.
        const auto continua = [&](std::size_t k) {
            return k < utf8.size() && (static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80;
        };
        // fine first skips any continuation bytes before a lead byte, then takes the lead byte and
        // its own continuations.
        std::size_t fine = i;
        while (continua(fine)) ++fine;
        if (fine < utf8.size()) ++fine;
        while (continua(fine)) ++fine;
        const std::optional<std::string> b = text::from_utf8(utf8.substr(i, fine - i));
        // A character with no byte in the code page becomes "?", so "11✓0✓a" yields "11?0?a":
        // still six characters, failing at position 5.
        bytes += b ? *b : std::string("?");
        i = fine;
    }
    return TestoVersione(std::move(bytes));
}

std::string TestoVersione::utf8() const { return text::to_utf8(byte_); }

bool TestoVersione::vuota() const { return text::is_empty(byte_); }

std::optional<std::string> TestoVersione::difetto_di_forma() const {
    // Counted on the code-page bytes, so an accented letter is one character.
    if (byte_.size() != 6) {
        return "La lunghezza della stringa della versione deve essere di 6 caratteri in formato: "
               "NN.NNx";
    }
    for (const int posizione : {1, 2, 4, 5}) {
        if (!cifra(byte_in(byte_, posizione))) {
            return "Il carattere nr. " + text::transform(posizione, "9") +
                   " della stringa deve esprimere un numero.";
        }
    }
    if (byte_in(byte_, 3) != '.') return "Il carattere nr. 3 della stringa deve essere un punto.";
    const unsigned char lettera = byte_in(byte_, 6);
    if (lettera < 'a' || lettera > 'z') {
        return "Il carattere nr. 6 della stringa deve essere una lettera minuscola.";
    }
    return std::nullopt;
}

TestoVersione TestoVersione::ricomposta() const { return giunta(false); }

TestoVersione TestoVersione::avanzata() const { return giunta(true); }

// Without advance the parts are only joined again with "." at position 3, cutting longer texts: "
// 2.34xyz" gives " 2.34x", "" gives ".".
TestoVersione TestoVersione::giunta(bool avanza) const {
    std::string maggiore = parte(byte_, 1, 2);
    std::string minore = parte(byte_, 4, 2);
    std::string lettera = parte(byte_, 6, 1);
    bool riporto = false;

    if (avanza) {
        const int codice = lettera.empty() ? 0 : static_cast<unsigned char>(lettera[0]);
        // Taken modulo 256: 0xFF wraps to 0, which is not above 'z' and carries nothing.
        const int seguente = (codice + 1) % 256;
        lettera = std::string(1, static_cast<char>(seguente));
        if (seguente > 'z') {
            lettera = "a";
            riporto = true;
        }
        if (riporto) {
            // Picture "999" gives three places: 9+1 becomes " 10", then "010" once blanks are
            // zeroed, then "10" after the cut below.
            minore = text::transform(valore_intero(minore) + 1, "999");
            riporto = false;
        }
        // Done even without carry, so a blank minor digit becomes zero: "5 " turns into "50".
        std::replace(minore.begin(), minore.end(), ' ', '0');
        // Only 100 exceeds 99: "99.99z" carries into the major, and both parts keep their last two
        // characters, giving "00.00a".
        if (text::val(minore) > 99) riporto = true;
        if (minore.size() > 2) minore = parte(minore, 2, 2);
        if (riporto) {
            maggiore = text::transform(valore_intero(maggiore) + 1, "999");
            riporto = false;
        }
        // A leading zero turns blank only on an advance: "01" becomes " 1", while a carried " 9"
        // gives " 10", cut to "10".
        if (!maggiore.empty() && maggiore[0] == '0') maggiore[0] = ' ';
        if (maggiore.size() > 2) maggiore = parte(maggiore, 2, 2);
    }
    return TestoVersione(maggiore + "." + minore + lettera);
}

}  // namespace version
