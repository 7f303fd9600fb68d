// SPDX-License-Identifier: MIT
#include "app/tcbug.h"

#include <memory>

#include "platform/fault/callstack.h"
#include "platform/kit/browse.h"
#include "platform/kit/dialog.h"

namespace app {

void TCBUG() {
    fault::Procedure procedura("TCBUG");

    // 1. A dialog in memory, one dialog unit square, at the screen's corner.
    std::unique_ptr<kit::TDialog> dialogo = kit::TDialog::New(0, 0, 0, 0, "");

    // 2. The warm-up grid: constructing it makes its window class known.
    std::unique_ptr<kit::TWBrowse> griglia = kit::TWBrowse::New(0, 0, 0, 0, dialogo.get());

    // 3. The grid ends before the dialog shows, so the dialog has no controls.
    griglia->End();

    // 4. Not centred, so at its own corner; it ends on its first paint.
    kit::TDialog* d = dialogo.get();
    dialogo->Activate(false, [d] { d->End(); });

    // 5.
}

}  // namespace app
