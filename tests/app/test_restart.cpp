// SPDX-License-Identifier: MIT
// "Imposta" on the main dialog: the register, then always the restart: the
// main dialog ends and the running executable is asked for again, with no
// arguments, in the current working directory.
#include <QMessageBox>

#include "app/felimetro.h"
#include "platform/kit/shell.h"
#include "register/register_fixture.h"

namespace app_test {
using namespace register_test;
namespace {

using Restart = RegisterTest;

// Waits for the main dialog (it carries the button "Imposta") and presses it.
void press_imposta_then(const std::function<void(QWidget*)>& in_register) {
    kit_test::answer_modal([in_register](QWidget* main_dialog) {
        QPushButton* imposta = nullptr;
        for (QPushButton* b : main_dialog->findChildren<QPushButton*>()) {
            if (b->text() == "Imposta") imposta = b;
        }
        ASSERT_NE(imposta, nullptr) << "not the main dialog";
        kit_test::answer_modal(in_register);
        imposta->click();
    });
}

TEST_F(Restart, EveryWayOutOfTheRegisterRestartsTheProgram) {
    enum class Way { Ok, Esc, CloseBox };
    for (Way way : {Way::Ok, Way::Esc, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        make_mici({{"Argo", "20190505"}});
        std::vector<kit::ShellRequest> asked;
        kit::set_shell_sink([&asked](const kit::ShellRequest& r) { asked.push_back(r); });
        bool register_seen = false;
        press_imposta_then([way, &register_seen](QWidget* reg) {
            register_seen = reg->windowTitle() == "Gestione dei mici da monitorare:";
            RegisterUi ui(reg);
            ui.new_cat();
            if (way == Way::Ok) ui.ok();
            if (way == Way::Esc) QTest::keyClick(ui.grid(), Qt::Key_Escape);
            if (way == Way::CloseBox) reg->close();
        });
        EXPECT_EQ(app::FELIMETRO(), 0) << "the process ends with status 0";
        kit::set_shell_sink({});
        EXPECT_TRUE(register_seen);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, kit::ShellRequest::Kind::StartProcess);
        EXPECT_EQ(asked[0].target, kit::GETMODULEFILENAME(kit::GETINSTANCE()));
        EXPECT_TRUE(asked[0].args.empty());
        EXPECT_TRUE(asked[0].working_directory.empty() ||
                    fs::path(asked[0].working_directory) == fs::current_path())
            << asked[0].working_directory;
        EXPECT_EQ(table::SELECT("MICI"), 0) << "no table open at the restart";
        EXPECT_THAT(names_of(read_mici()), ::testing::ElementsAre("Argo", ""));
    }
}

}  // namespace
}  // namespace app_test
