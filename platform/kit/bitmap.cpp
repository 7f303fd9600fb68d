// SPDX-License-Identifier: MIT
#include "platform/kit/bitmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/kit/classregistry.h"
#include "platform/kit/dialog.h"
#include "platform/kit/resources.h"

namespace kit {

namespace {

// The control of class "TBitMap": the image stretched over the whole control.
class BitmapView : public QWidget {
  public:
    // The arrow pointer is set here, at construction, so it holds over the whole control.
    explicit BitmapView(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }

    void set_pixmap(const QPixmap& pixmap) {
        pixmap_ = pixmap;
        update();
    }
    void set_action(std::function<void()> action) { action_ = std::move(action); }

  protected:
    // A null pixmap, such as a bitmap resource that failed to load, paints nothing and leaves the
    // control empty; otherwise drawing into rect() stretches the image over the whole control.
    void paintEvent(QPaintEvent*) override {
        if (pixmap_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), pixmap_);
    }
    // Every press is accepted so that none reaches the parent; only a left press with an action
    // set runs it.
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && action_) {
            // The action is copied before it runs, so a set_action called while it runs cannot
            // destroy the function object being executed.
            auto action = action_;
            action();
        }
    }
    // The second press of a double click does nothing.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

  private:
    QPixmap pixmap_;
    std::function<void()> action_;
};

}  // namespace

void TBitmap::ensure_class() {
    kit::register_class(kClassName, [](QWidget* parent) { return new BitmapView(parent); });
}

// The dialog takes ownership; the returned pointer is the one bind gives back.
TBitmap* TBitmap::ReDefine(int id, const std::string& resource, Action action, TDialog& dialog) {
    ensure_class();
    std::unique_ptr<TBitmap> bitmap(new TBitmap);
    bitmap->resource_ = resource;
    bitmap->action_ = std::move(action);
    return dialog.bind(id, std::move(bitmap));
}

void TBitmap::attach(QWidget* widget) {
    // A widget not made by this class's factory is left as it is, with no image and no action.
    auto* view = dynamic_cast<BitmapView*>(widget);
    if (!view) return;
    view->set_pixmap(load_bitmap(resource_));
    view->set_action(action_);
}

}  // namespace kit
