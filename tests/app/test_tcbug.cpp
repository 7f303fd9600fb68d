// SPDX-License-Identifier: MIT
// The browse warm-up: what it leaves behind (the grid's window class and
// nothing else) and what the register meets without it.
#include <cstdlib>

#include "app/tcbug.h"
#include "platform/kit/classregistry.h"
#include "register/register_fixture.h"
#include "support/scripted_handler.h"

namespace app_test {
using namespace register_test;
namespace {

using Warmup = RegisterTest;

TEST_F(Warmup, EndsOnItsFirstPaintAndLeavesOnlyTheClass) {
    // The suite ran it once already; running it again registers nothing
    // anew and raises nothing.
    ASSERT_TRUE(kit::class_registered("TWBROWSE"));
    ASSERT_TRUE(kit::class_registered("TWBrowse")) << "names compare without regard to case";
    EXPECT_TRUE(table::ALIAS().empty());
    app::TCBUG();
    EXPECT_TRUE(errors_.empty());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(w->isVisible()) << "left open: " << w->windowTitle().toStdString();
    }
    EXPECT_TRUE(table::open_areas().empty()) << "the warm-up touches no table";
    // What the class makes is the grid's widget.
    kit::WidgetFactory make = kit::class_factory("TWBrowse");
    ASSERT_TRUE(make);
    QWidget parent;
    EXPECT_NE(qobject_cast<kit::BrowseView*>(make(&parent)), nullptr);
}

TEST_F(Warmup, AfterItTheRegisterOpensWithItsGrid) {
    make_mici({{"Argo", ""}});
    bool opened = false;
    run_register([&opened](RegisterUi& ui) {
        opened = ui.grid() != nullptr;
        EXPECT_EQ(ui.grid()->column_count(), 2);
        EXPECT_EQ(ui.grid()->column(0)->heading, "Nome micio");
        EXPECT_EQ(ui.grid()->column(1)->heading, "Data nascita");
    });
    EXPECT_TRUE(opened);
}

// In a process of its own, so that the grid's class is not yet known: the
// register's template then fails as a whole with "Cannot create Dialog Box",
// and the table is closed all the same.
void register_without_warmup() {
    char tmpl[] = "/tmp/felimetro-nowarmup-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::exit(10);
    fs::current_path(tmpl);
    date::set_epoch(1980);
    table::set_language("IT");
    if (kit::class_registered("TWBROWSE")) std::exit(11);
    make_mici({{"Argo", ""}});
    felimetro_test::ScriptedHandler errors;
    register_::MICI();
    bool failed_as_expected = false;
    for (const fault::Error& e : errors.errors) {
        if (e.description == "Cannot create Dialog Box" && e.can_default &&
            e.operation.find("MICI") != std::string::npos) {
            failed_as_expected = true;
        }
    }
    const bool closed = table::SELECT("MICI") == 0;
    std::exit(failed_as_expected && closed ? 0 : 12);
}

TEST(WarmupDeathTest, WithoutItTheRegisterCannotBeCreated) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(register_without_warmup(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace app_test
