// SPDX-License-Identifier: MIT
#include "app/anni_umani.h"

#include <iterator>

namespace app {

namespace {

// One comparison of an input with a constant; Qualsiasi does not test.
enum class Op { Qualsiasi, Uguale, AlPiu, Sotto, AlMeno, Sopra };

// One test of an input against the constant k. The default, Qualsiasi with k 0, holds for every
// input, so a table cell left as {} tests nothing.
struct Confronto {
    Op op = Op::Qualsiasi;
    // The bound that the input is compared against; it is ignored when op is Qualsiasi.
    long long k = 0;

    // True when x stands in the relation op to k, with x on the left. For example, AlPiu with k 15
    // holds for 15 and for 10, but not for 16.
    constexpr bool vale(long long x) const {
        switch (op) {
            // Qualsiasi looks at neither x nor k.
            case Op::Qualsiasi:
                return true;
            case Op::Uguale:
                return x == k;
            case Op::AlPiu:
                return x <= k;
            case Op::Sotto:
                // Sotto is strict: with k 3, x = 3 fails. So lt(3) in one row and ge(3) in the
                // next split the months with no overlap.
                return x < k;
            case Op::AlMeno:
                return x >= k;
            case Op::Sopra:
                return x > k;
        }
        // Reached only by an op outside the six listed values. It gives every path a return, so
        // the function stays a valid constexpr.
        return false;
    }
};

// Short builders for the table cells: eq(0) is {Uguale, 0}, le(15) is {AlPiu, 15}, and so on for
// the rest.
constexpr Confronto eq(long long k) { return {Op::Uguale, k}; }
constexpr Confronto le(long long k) { return {Op::AlPiu, k}; }
constexpr Confronto lt(long long k) { return {Op::Sotto, k}; }
constexpr Confronto ge(long long k) { return {Op::AlMeno, k}; }
constexpr Confronto gt(long long k) { return {Op::Sopra, k}; }

// The condition on one input: up to two comparisons, both must hold; {} tests
// nothing.
struct Condizione {
    // The empty condition: both comparisons default to Qualsiasi, so vale is true for any value.
    constexpr Condizione() = default;
    // Not explicit, so a brace list of one or two Confronto in a table cell builds a Condizione. A
    // missing second comparison defaults to Qualsiasi and always holds.
    constexpr Condizione(Confronto a, Confronto b = {}) : primo(a), secondo(b) {}

    Confronto primo;
    Confronto secondo;

    // Both comparisons must hold, which gives ranges: {ge(4), lt(6)} holds for 4 and 5 only.
    constexpr bool vale(long long x) const { return primo.vale(x) && secondo.vale(x); }
};

// One row of the human-age table: its number, one condition for each of the three inputs, and the
// two pieces of its sentence.
struct Riga {
    // Must equal the row's position plus one. ANNI_UMANI indexes kTabella by it, and
    // numerate_in_ordine checks it at compile time.
    int numero;
    // Tested against the whole mean years.
    Condizione anni;
    // Tested against the whole months of the rest, which valori_eta gives as 0 to 11.
    Condizione mesi;
    // Tested against the remaining days, which run from 0 to 30. Only the first-year rows for
    // months 0 to 9 restrict it.
    Condizione giorni;
    const char* apertura;  // P, or nothing for the rows with a text of their own
    // The rest of the sentence, which ANNI_UMANI joins after apertura.
    const char* testo;

    // A row applies when all three conditions hold. For 1 year, 5 months and 12 days, row 25
    // applies: its years need 1, its months need 4 or 5, and its days need nothing.
    constexpr bool vale(long long a, long long m, long long g) const {
        return anni.vale(a) && mesi.vale(m) && giorni.vale(g);
    }
};

// The common opening of the rows 2 to 101.
constexpr const char* P = "... e se fosse un essere umano avrebbe più o meno ";
// The opening of rows 1 and 102 to 104. It is an empty text rather than a null pointer, because
// ANNI_UMANI builds a std::string from apertura, which needs a valid C string.
constexpr const char* kNulla = "";

// clang-format off
constexpr Riga kTabella[] = {
    // First year: the months 1 to 9 split at 15 remaining days.
    // row  years              months             days        text
    {  1, {eq(0)},           {eq(0)},           {ge(0)},   kNulla, ""},
    {  2, {eq(0)},           {eq(1)},           {le(15)},  P, "4 mesi!"},
    {  3, {eq(0)},           {eq(1)},           {gt(15)},  P, "8 mesi!"},
    {  4, {eq(0)},           {eq(2)},           {le(15)},  P, "1 anno!"},
    {  5, {eq(0)},           {eq(2)},           {gt(15)},  P, "2 anni!"},
    {  6, {eq(0)},           {eq(3)},           {le(15)},  P, "3 anni!"},
    {  7, {eq(0)},           {eq(3)},           {gt(15)},  P, "4 anni e 1/2!"},
    {  8, {eq(0)},           {eq(4)},           {le(15)},  P, "6 anni!"},
    {  9, {eq(0)},           {eq(4)},           {gt(15)},  P, "7 anni e 1/2!"},
    { 10, {eq(0)},           {eq(5)},           {le(15)},  P, "9 anni!"},
    { 11, {eq(0)},           {eq(5)},           {gt(15)},  P, "10 anni!"},
    { 12, {eq(0)},           {eq(6)},           {le(15)},  P, "11 anni!"},
    { 13, {eq(0)},           {eq(6)},           {gt(15)},  P, "12 anni!"},
    { 14, {eq(0)},           {eq(7)},           {le(15)},  P, "13 anni!"},
    { 15, {eq(0)},           {eq(7)},           {gt(15)},  P, "14 anni!"},
    { 16, {eq(0)},           {eq(8)},           {le(15)},  P, "15 anni!"},
    { 17, {eq(0)},           {eq(8)},           {gt(15)},  P, "15 anni e 1/2!"},
    { 18, {eq(0)},           {eq(9)},           {le(15)},  P, "16 anni!"},
    { 19, {eq(0)},           {eq(9)},           {gt(15)},  P, "16 anni e 1/2!"},
    { 20, {eq(0)},           {eq(10)},          {},        P, "17 anni!"},
    { 21, {eq(0)},           {eq(11)},          {},        P, "17 anni e 1/2!"},

    // Second year: month 0, month 1, then one human year for each two months.
    { 22, {eq(1)},           {ge(0), lt(1)},    {},        P, "18 anni!"},
    { 23, {eq(1)},           {ge(1), lt(2)},    {},        P, "19 anni!"},
    { 24, {eq(1)},           {ge(2), lt(4)},    {},        P, "20 anni!"},
    { 25, {eq(1)},           {ge(4), lt(6)},    {},        P, "21 anni!"},
    { 26, {eq(1)},           {ge(6), lt(8)},    {},        P, "22 anni!"},
    { 27, {eq(1)},           {ge(8), lt(10)},   {},        P, "23 anni!"},
    { 28, {eq(1)},           {ge(10), lt(12)},  {},        P, "24 anni!"},

    // Years 2 to 20: four human years a year, one for each quarter.
    { 29, {eq(2)},           {ge(0), lt(3)},    {},        P, "25 anni!"},
    { 30, {eq(2)},           {ge(3), lt(6)},    {},        P, "26 anni!"},
    { 31, {eq(2)},           {ge(6), lt(9)},    {},        P, "27 anni!"},
    { 32, {eq(2)},           {ge(9), lt(12)},   {},        P, "28 anni!"},
    { 33, {eq(3)},           {ge(0), lt(3)},    {},        P, "29 anni!"},
    { 34, {eq(3)},           {ge(3), lt(6)},    {},        P, "30 anni!"},
    { 35, {eq(3)},           {ge(6), lt(9)},    {},        P, "31 anni!"},
    { 36, {eq(3)},           {ge(9), lt(12)},   {},        P, "32 anni!"},
    { 37, {eq(4)},           {ge(0), lt(3)},    {},        P, "33 anni!"},
    { 38, {eq(4)},           {ge(3), lt(6)},    {},        P, "34 anni!"},
    { 39, {eq(4)},           {ge(6), lt(9)},    {},        P, "35 anni!"},
    { 40, {eq(4)},           {ge(9), lt(12)},   {},        P, "36 anni!"},
    { 41, {eq(5)},           {ge(0), lt(3)},    {},        P, "37 anni!"},
    { 42, {eq(5)},           {ge(3), lt(6)},    {},        P, "38 anni!"},
    { 43, {eq(5)},           {ge(6), lt(9)},    {},        P, "39 anni!"},
    { 44, {eq(5)},           {ge(9), lt(12)},   {},        P, "40 anni!"},
    { 45, {eq(6)},           {ge(0), lt(3)},    {},        P, "41 anni!"},
    { 46, {eq(6)},           {ge(3), lt(6)},    {},        P, "42 anni!"},
    { 47, {eq(6)},           {ge(6), lt(9)},    {},        P, "43 anni!"},
    { 48, {eq(6)},           {ge(9), lt(12)},   {},        P, "44 anni!"},
    { 49, {eq(7)},           {ge(0), lt(3)},    {},        P, "45 anni!"},
    { 50, {eq(7)},           {ge(3), lt(6)},    {},        P, "46 anni!"},
    { 51, {eq(7)},           {ge(6), lt(9)},    {},        P, "47 anni!"},
    { 52, {eq(7)},           {ge(9), lt(12)},   {},        P, "48 anni!"},
    { 53, {eq(8)},           {ge(0), lt(3)},    {},        P, "49 anni!"},
    { 54, {eq(8)},           {ge(3), lt(6)},    {},        P, "50 anni!"},
    { 55, {eq(8)},           {ge(6), lt(9)},    {},        P, "51 anni!"},
    { 56, {eq(8)},           {ge(9), lt(12)},   {},        P, "52 anni!"},
    { 57, {eq(9)},           {ge(0), lt(3)},    {},        P, "53 anni!"},
    { 58, {eq(9)},           {ge(3), lt(6)},    {},        P, "54 anni!"},
    { 59, {eq(9)},           {ge(6), lt(9)},    {},        P, "55 anni!"},
    { 60, {eq(9)},           {ge(9), lt(12)},   {},        P, "56 anni!"},
    { 61, {eq(10)},          {ge(0), lt(3)},    {},        P, "57 anni!"},
    { 62, {eq(10)},          {ge(3), lt(6)},    {},        P, "58 anni!"},
    { 63, {eq(10)},          {ge(6), lt(9)},    {},        P, "59 anni!"},
    { 64, {eq(10)},          {ge(9), lt(12)},   {},        P, "60 anni!"},
    { 65, {eq(11)},          {ge(0), lt(3)},    {},        P, "61 anni!"},
    { 66, {eq(11)},          {ge(3), lt(6)},    {},        P, "62 anni!"},
    { 67, {eq(11)},          {ge(6), lt(9)},    {},        P, "63 anni!"},
    { 68, {eq(11)},          {ge(9), lt(12)},   {},        P, "64 anni!"},
    { 69, {eq(12)},          {ge(0), lt(3)},    {},        P, "65 anni!"},
    { 70, {eq(12)},          {ge(3), lt(6)},    {},        P, "66 anni!"},
    { 71, {eq(12)},          {ge(6), lt(9)},    {},        P, "67 anni!"},
    { 72, {eq(12)},          {ge(9), lt(12)},   {},        P, "68 anni!"},
    { 73, {eq(13)},          {ge(0), lt(3)},    {},        P, "69 anni!"},
    { 74, {eq(13)},          {ge(3), lt(6)},    {},        P, "70 anni!"},
    { 75, {eq(13)},          {ge(6), lt(9)},    {},        P, "71 anni!"},
    { 76, {eq(13)},          {ge(9), lt(12)},   {},        P, "72 anni!"},
    { 77, {eq(14)},          {ge(0), lt(3)},    {},        P, "73 anni!"},
    { 78, {eq(14)},          {ge(3), lt(6)},    {},        P, "74 anni!"},
    { 79, {eq(14)},          {ge(6), lt(9)},    {},        P, "75 anni!"},
    { 80, {eq(14)},          {ge(9), lt(12)},   {},        P, "76 anni!"},
    { 81, {eq(15)},          {ge(0), lt(3)},    {},        P, "77 anni!"},
    { 82, {eq(15)},          {ge(3), lt(6)},    {},        P, "78 anni!"},
    { 83, {eq(15)},          {ge(6), lt(9)},    {},        P, "79 anni!"},
    { 84, {eq(15)},          {ge(9), lt(12)},   {},        P, "80 anni!"},
    { 85, {eq(16)},          {ge(0), lt(3)},    {},        P, "81 anni!"},
    { 86, {eq(16)},          {ge(3), lt(6)},    {},        P, "82 anni!"},
    { 87, {eq(16)},          {ge(6), lt(9)},    {},        P, "83 anni!"},
    { 88, {eq(16)},          {ge(9), lt(12)},   {},        P, "84 anni!"},
    { 89, {eq(17)},          {ge(0), lt(3)},    {},        P, "85 anni!"},
    { 90, {eq(17)},          {ge(3), lt(6)},    {},        P, "86 anni!"},
    { 91, {eq(17)},          {ge(6), lt(9)},    {},        P, "87 anni!"},
    { 92, {eq(17)},          {ge(9), lt(12)},   {},        P, "88 anni!"},
    { 93, {eq(18)},          {ge(0), lt(3)},    {},        P, "89 anni!"},
    { 94, {eq(18)},          {ge(3), lt(6)},    {},        P, "90 anni!"},
    { 95, {eq(18)},          {ge(6), lt(9)},    {},        P, "91 anni!"},
    { 96, {eq(18)},          {ge(9), lt(12)},   {},        P, "92 anni!"},
    { 97, {eq(19)},          {ge(0), lt(3)},    {},        P, "93 anni!"},
    { 98, {eq(19)},          {ge(3), lt(6)},    {},        P, "94 anni!"},
    { 99, {eq(19)},          {ge(6), lt(9)},    {},        P, "95 anni!"},
    {100, {eq(19)},          {ge(9), lt(12)},   {},        P, "96 anni!"},
    {101, {eq(20)},          {ge(0), lt(3)},    {},        P, "97 anni!"},

    // Beyond.
    {102, {eq(21)},          {},                {},        kNulla, "... e se fosse un essere umano sarebbe un centenario!"},
    {103, {gt(21), lt(25)},  {},                {},        kNulla, "... e se fosse un essere umano avrebbe più di cent'anni!"},
    {104, {},                {},                {},        kNulla, "... ed se fosse un essere umano avrebbe gli anni di Matusalemme!..."},
};
// clang-format on

constexpr bool numerate_in_ordine() {
    // Holds the number the next row must carry; the pre-increment makes the first row expect 1.
    int n = 0;
    for (const Riga& r : kTabella) {
        // Any gap, repeat or swap in the numbering ends the check at that row with false.
        if (r.numero != ++n) return false;
    }
    return true;
}
// Ties the table to the header's kRigheAnniUmani, so a row added or removed without updating that
// constant fails to compile.
static_assert(std::size(kTabella) == kRigheAnniUmani, "the table has 104 rows");
// Evaluated at compile time. It guarantees that kTabella[numero - 1] is the row carrying that
// number.
static_assert(numerate_in_ordine(), "the rows are numbered 1 to 104 in order");

}  // namespace

// Tries every row in table order and collects the numbers of all that hold, so the result is
// ascending. The last row has no conditions, so the result is never empty.
std::vector<int> righe_anni_umani(long long anni, long long mesi, long long giorni) {
    std::vector<int> numeri;
    // There is no early exit, so every match is listed; a caller that needs one row takes the
    // first.
    for (const Riga& r : kTabella) {
        if (r.vale(anni, mesi, giorni)) numeri.push_back(r.numero);
    }
    return numeri;
}

// Takes the first matching row, so the table order sets the priority. For 22 years, rows 103 and
// 104 both hold and 103 wins. For 0 years, 1 month and 10 days, the first match is row 2, giving P
// followed by "4 mesi!".
std::string ANNI_UMANI(long long anni, long long mesi, long long giorni) {
    // The first row that holds; the last row always does.
    const Riga& r = kTabella[righe_anni_umani(anni, mesi, giorni).front() - 1];
    // Joins the opening and the text. For row 1 both are empty, so the first month yields an empty
    // sentence.
    return std::string(r.apertura) + r.testo;
}

}  // namespace app
