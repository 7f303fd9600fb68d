// SPDX-License-Identifier: MIT
// The human-age comparison of result line 3: one sentence, picked from a
// fixed table of 104 rows by the cat's age in whole years, months and
// remaining days (the values of app::valori_eta).
#pragma once

#include <string>
#include <vector>

namespace app {

// Number of rows of the table; the last one has no condition.
inline constexpr int kRigheAnniUmani = 104;

// The numbers (1 to 104, in table order) of every row whose conditions all
// hold for these values; the last row is always among them.
std::vector<int> righe_anni_umani(long long anni, long long mesi, long long giorni);

// The text of the first of those rows: at most 67 characters, or the empty
// text for the first month.
std::string ANNI_UMANI(long long anni, long long mesi, long long giorni);

}  // namespace app
