// SPDX-License-Identifier: MIT
#include "platform/kit/icon.h"

#include <QIcon>
#include <QLabel>

#include "platform/kit/dialog.h"
#include "platform/kit/resources.h"

namespace kit {

namespace {
// The size, in pixels on each side, at which a bound icon is drawn.
constexpr int kIconPixels = 32;
}

// The icon is only recorded here; the dialog takes ownership through bind, and the resource is
// loaded when attach() runs.
TIcon* TIcon::ReDefine(int id, const std::string& resource, TDialog& dialog) {
    std::unique_ptr<TIcon> icon(new TIcon);
    icon->resource_ = resource;
    return dialog.bind(id, std::move(icon));
}

// A widget that is not a QLabel is left untouched. A resource that yields no icon clears the label
// rather than keeping the template's icon.
void TIcon::attach(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label) return;
    const QIcon icon = load_icon(resource_);
    if (icon.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    label->resize(kIconPixels, kIconPixels);
}

}  // namespace kit
