// SPDX-License-Identifier: MIT
// What the register tests share: a temporary working directory with "today"
// fixed and the start-up's settings, a cat table written through the engine
// and read back as raw bytes, and a handle on the open register dialog that
// presses, clicks and types as a person would.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kit/modal_answer.h"
#include "platform/date/date.h"
#include "platform/fault/fault.h"
#include "platform/kit/browse.h"
#include "platform/kit/browseview.h"
#include "platform/table/engine.h"
#include "platform/text/text.h"
#include "register/dati.h"
#include "support/workspace.h"

namespace register_test {

namespace fs = std::filesystem;

struct Cat {
    std::string name;
    std::string dbf_date;  // "YYYYMMDD", or eight blanks
};

// One record of "MICI.DBF" as the file holds it.
struct Record {
    char mark = ' ';
    std::string name;      // trailing blanks removed
    std::string dbf_date;  // the eight bytes as stored
};

// Reads the cat table straight from its bytes: the record count of the
// header, and each record at header length + k * record length.
inline std::vector<Record> read_mici(const fs::path& file = "MICI.DBF") {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    std::vector<Record> out;
    if (b.size() < 32) {
        ADD_FAILURE() << "MICI.DBF is too short: " << b.size() << " bytes";
        return out;
    }
    const std::uint32_t count = b[4] | (b[5] << 8) | (b[6] << 16) | (b[7] << 24);
    const std::size_t header = b[8] | (b[9] << 8);
    const std::size_t length = b[10] | (b[11] << 8);
    EXPECT_EQ(header, 98u);
    EXPECT_EQ(length, 109u);
    EXPECT_EQ(b.size(), header + count * length + 1) << "records and the end mark";
    if (!b.empty()) {
        EXPECT_EQ(b.back(), 0x1A);
    }
    for (std::uint32_t k = 0; k < count && header + (k + 1) * length <= b.size(); ++k) {
        const char* r = reinterpret_cast<const char*>(b.data() + header + k * length);
        Record rec;
        rec.mark = r[0];
        rec.name = text::trim_right(text::to_utf8(std::string(r + 1, 100)));
        rec.dbf_date = std::string(r + 101, 8);
        out.push_back(rec);
    }
    return out;
}

inline std::vector<std::string> names_of(const std::vector<Record>& records) {
    std::vector<std::string> names;
    for (const Record& r : records) names.push_back(r.name);
    return names;
}

// Removes the name index, whatever the case of its file name.
inline void remove_index() {
    for (const auto& entry : fs::directory_iterator(".")) {
        if (text::upper(entry.path().filename().string()) == "MICI.NTX") fs::remove(entry.path());
    }
}

// Writes "MICI.DBF" with the cats in this physical order (no index file).
inline void make_mici(const std::vector<Cat>& cats) {
    ASSERT_TRUE(table::DBCREATE("MICI.DBF", {{"NOME", 'C', 100, 0}, {"DATA", 'D', 8, 0}}));
    ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
    for (const Cat& c : cats) {
        ASSERT_TRUE(table::DBAPPEND());
        table::field_put("MICI", "NOME", c.name);
        table::field_put("MICI", "DATA", date::from_dbf(c.dbf_date));
    }
    table::DBCLOSEAREA();
}

// The register dialog while it runs, seen and driven from outside.
class RegisterUi {
  public:
    explicit RegisterUi(QWidget* dialog) : dialog_(dialog) {
        grid_ = dialog->findChild<kit::BrowseView*>();
        EXPECT_NE(grid_, nullptr) << "the register has no grid";
    }

    QWidget* dialog() const { return dialog_; }
    kit::BrowseView* grid() const { return grid_; }
    QWidget* viewport() const { return grid_->viewport(); }

    QPushButton* button(const QString& caption) const {
        for (QPushButton* b : dialog_->findChildren<QPushButton*>()) {
            if (b->text() == caption) return b;
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }

    // Paints the grid now, as the event loop would.
    void draw() const {
        QApplication::processEvents();
        grid_->viewport()->repaint();
    }

    // The names shown in the rows, top to bottom, read from the records the
    // grid drew (the current record is put back afterwards).
    std::vector<std::string> rows() const {
        draw();
        std::vector<std::string> names;
        const long keep = table::RECNO();
        for (int k = 1; k <= grid_->drawn_rows(); ++k) {
            table::DBGOTO(grid_->drawn_recno(k));
            names.push_back(
                text::trim_right(std::get<std::string>(table::field_get("MICI", "NOME"))));
        }
        table::DBGOTO(keep);
        return names;
    }

    int highlighted() const {
        draw();
        return grid_->highlighted_row();
    }

    // The name of the current record (the highlighted cat after a drawing).
    std::string current_name() const {
        draw();
        return text::trim_right(std::get<std::string>(table::field_get("MICI", "NOME")));
    }

    QPoint cell_point(int row, int col) const {
        const QRect r = grid_->cell_rect(row, col);
        return QPoint(r.left() + 10, r.center().y());
    }
    QPoint heading_point(int col) const {
        return QPoint(grid_->column_left(col) + 10, grid_->header_height() / 2);
    }

    void click_row(int row) const {
        draw();
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, cell_point(row, 0));
        draw();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) const {
        draw();
        QTest::keyClick(grid_, key, mods);
        draw();
    }

    void type(const QString& keys) const {
        draw();
        QTest::keyClicks(grid_, keys);
        draw();
    }

    // "Nuovo Micio".
    void new_cat() const {
        draw();
        button("Nuovo Micio")->click();
        draw();
    }

    // "Togli Micio", answering the question with Yes or No.
    void delete_cat(bool yes) const {
        draw();
        kit_test::answer_modal([yes](QWidget* box) {
            EXPECT_EQ(box->windowTitle(), "CANCELLAZIONE");
            for (QPushButton* b : box->findChildren<QPushButton*>()) {
                if (b->text().remove('&') == (yes ? "Yes" : "No")) {
                    b->click();
                    return;
                }
            }
            ADD_FAILURE() << "no Yes/No button";
            box->close();
        });
        button("Togli Micio")->click();
        draw();
    }

    // Double-clicks the cell and hands the editor that opens to `edit`.
    void edit_cell(int row, int col, std::function<void(QWidget*, QLineEdit*)> edit) const {
        draw();
        kit_test::answer_modal([edit](QWidget* editor) {
            QLineEdit* line = editor->findChild<QLineEdit*>();
            EXPECT_EQ(editor->objectName(), "EDITCELL");
            ASSERT_NE(line, nullptr);
            edit(editor, line);
            if (editor->isVisible()) {
                ADD_FAILURE() << "the editor is still open";
                editor->close();
            }
        });
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cell_point(row, col));
        draw();
    }

    // Types the keys into the cell's editor and presses Enter.
    void enter_cell(int row, int col, const QString& keys, bool clear = true) const {
        edit_cell(row, col, [keys, clear](QWidget*, QLineEdit* line) {
            if (clear) {
                line->selectAll();
                QTest::keyClick(line, Qt::Key_Backspace);
            }
            if (!line->inputMask().isEmpty()) line->setCursorPosition(0);
            QTest::keyClicks(line, keys);
            QTest::keyClick(line, Qt::Key_Return);
        });
    }

    void ok() const { button("OK")->click(); }

  private:
    QWidget* dialog_;
    kit::BrowseView* grid_ = nullptr;
};

// Runs the register, calling script with the dialog once it is up; the
// script's last act ends it ("OK" unless the script ended it otherwise).
inline void run_register(const std::function<void(RegisterUi&)>& script) {
    kit_test::answer_modal([script](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Gestione dei mici da monitorare:");
        RegisterUi ui(dialog);
        if (ui.grid() != nullptr) script(ui);
        if (dialog->isVisible()) ui.ok();
    });
    register_::MICI();
}

// Each test in a fresh, empty working directory, with today fixed at
// 15-12-2026 and the start-up's settings (Italian, "dd-mm-yy", epoch 1980).
class RegisterTest : public felimetro_test::Workspace {
  protected:
    static void SetUpTestSuite() {
        // What the start-up's warm-up leaves: the grid's window class known,
        // as constructing a grid makes it.
        kit::TWBrowse::New(0, 0, 0, 0)->End();
    }

    void SetUp() override {
        Workspace::SetUp();
        date::set_century(false);
        date::set_epoch(1980);
        table::set_language("IT");
    }

    std::vector<std::string> error_texts() const {
        std::vector<std::string> out;
        for (const fault::Error& e : errors_) out.push_back(e.description);
        return out;
    }

    const fs::path& dir_ = dir();
    std::vector<fault::Error>& errors_ = recorder_.errors;
};

}  // namespace register_test
