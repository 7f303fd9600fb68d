// SPDX-License-Identifier: MIT
// Dialogs, from a template of the program's resources or from a position.
// New prepares the dialog; Activate creates its window and controls, shows it
// modal and returns when it has ended. Esc and the close box end it like End;
// Enter presses the focused push button, else the default one. The template
// order is the tab order; the first tab stop gets the focus.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/control.h"
#include "platform/kit/rc/template.h"

class QDialog;
class QWidget;

namespace kit {

class TFont;

class TDialog {
  public:
    // From the template of that name (looked up without regard to case). The
    // caption replaces the template's; the font, when given, goes to the
    // dialog and every control without a font of its own (the dialog units
    // stay those of the template's font). A missing template raises "Cannot
    // create Dialog Box" ("Resource: " + name) when the dialog is activated.
    static std::unique_ptr<TDialog> New(const std::string& resource, const std::string& caption,
                                        TDialog* owner = nullptr,
                                        std::shared_ptr<TFont> font = nullptr);

    // Without a template: a dialog with no controls whose client area spans
    // left..right and top..bottom in dialog units (right - left + 1 wide,
    // bottom - top + 1 high), in the kit's default style (popup, caption bar,
    // close box, modal frame).
    static std::unique_ptr<TDialog> New(int top, int left, int bottom, int right,
                                        const std::string& caption, TDialog* owner = nullptr,
                                        std::shared_ptr<TFont> font = nullptr);

    ~TDialog();
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;

    using Handler = std::function<void()>;

    // Creates the window and its controls, binds the objects, shows it modal
    // and runs until it ends; returns its result (2 after End, Esc and the
    // close box; 0 when it could not be created). Centred: on the screen, not
    // on the owner; otherwise at its own position. on_init runs once the
    // controls are bound, before the dialog shows; on_paint after each paint
    // of the dialog. While it runs it holds a fault::DialogRunning.
    int Activate(bool centered = true, Handler on_paint = {}, Handler on_init = {});

    // Ends the dialog with the result: it disappears at once, and Activate
    // returns as soon as control is back in its loop.
    void End(int result = 2);

    // Takes over the control with that template id (see control.h); returns
    // the object, owned by the dialog. An id the template lacks raises "Non
    // defined Id" ("No: " + id); the object then stays without a widget.
    template <class T>
    T* bind(int id, std::unique_ptr<T> control) {
        T* raw = control.get();
        bind_control(id, std::move(control));
        return raw;
    }

    // The window's icon: the icon group of that name of the resources (none
    // when it is missing).
    void SetIcon(const std::string& resource);

    // Drops a bound object (it is destroyed); its widget, if any, stays.
    void unbind(TControl* control);

    // The widget of the control with that id, once Activate has created the
    // controls; nullptr before, and for an unknown id.
    QWidget* control_widget(int id) const;

    // The dialog's own window (its QDialog), made by New.
    QDialog* widget() const;

    const std::string& caption() const { return caption_; }
    // The template the dialog was made from; nullptr without one.
    const DialogTemplate* dialog_template() const;
    const std::string& resource() const { return resource_; }
    std::shared_ptr<TFont> font() const { return font_; }
    TDialog* owner() const { return owner_; }
    // The result of the last End; 0 before.
    int result() const { return result_; }
    // True while Activate runs.
    bool running() const { return running_; }

  private:
    class Window;
    TDialog();
    void bind_control(int id, std::unique_ptr<TControl> control);
    bool create_controls();
    void paint_done();

    std::string resource_;
    std::string caption_;
    TDialog* owner_ = nullptr;
    std::shared_ptr<TFont> font_;
    std::optional<DialogTemplate> template_;
    bool template_missing_ = false;
    int top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;  // without a template
    Window* window_ = nullptr;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<std::pair<int, QWidget*>> widgets_;
    bool created_ = false;
    bool running_ = false;
    bool paint_pending_ = false;
    int result_ = 0;
    Handler on_paint_;
};

}  // namespace kit
