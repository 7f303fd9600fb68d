// SPDX-License-Identifier: MIT
// Gives the resource library an object of its own, so that the embedded
// resources link into every program that uses it.
#include "felimetro/settings.h"
