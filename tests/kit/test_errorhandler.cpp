// SPDX-License-Identifier: MIT
// The error handler as the program meets it: installed on the table engine,
// writing Error.log with the open tables, answering with the user's choice,
// and quitting with every table closed and exit code 1.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/error_fixture.h"
#include "kit/modal_answer.h"
#include "platform/kit/errorsys.h"
#include "platform/table/engine.h"

namespace {

namespace fs = std::filesystem;
using kit_test::answer_modal;
using kit_test::button_with_text;
using kit_test::click_on;
using kit_test::open_error;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::vector<table::FieldSpec> kCatFields = {{"NOME", 'C', 100, 0}, {"DATA", 'D', 8, 0}};

// Each test works in a directory of its own, which is also the working
// directory (where Error.log goes). The directory has a fixed name, so a
// death test's child finds the same one however it is started.
class ErrorHandler : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(FELIMETRO_BINARY_DIR) / "errorhandler-work" / info->name();
        old_dir_ = fs::current_path();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        previous_ = table::set_error_handler(nullptr);
    }
    void TearDown() override {
        table::DBCLOSEALL();
        table::set_error_handler(previous_);
        fs::current_path(old_dir_);
    }
    fs::path dir_;
    fs::path old_dir_;
    table::ErrorHandler previous_;
};

TEST_F(ErrorHandler, LogHoldsTheErrorTheCallStackAndTheOpenTables) {
    ASSERT_TRUE(table::DBCREATE("MICI", kCatFields));
    ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(table::DBAPPEND());
    ASSERT_TRUE(table::DBAPPEND());
    const table::AreaInfo area = table::open_areas().at(0);

    kit::Procedure felimetro("FELIMETRO");
    kit::Procedure carica("CARICA_GATTI");
    answer_modal([](QWidget* window) { click_on(window, QStringLiteral("&Default")); });
    EXPECT_EQ(kit::handle_error(open_error()), table::Answer::Default);

    const std::string log = read_file(dir_ / "Error.log");
    EXPECT_NE(log.find("Date and time: "), std::string::npos) << log;
    EXPECT_NE(log.find("   Description: Errore in apertura\n   Subcode: 1001\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("   Operation: DBUSEAREA\n   File: MICI.DBF\n"
                       "   OS error: 2 (No such file or directory)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("   Called from: CARICA_GATTI\n   Called from: FELIMETRO\n"),
              std::string::npos)
        << log;
    const std::string table_line = "   Area " + std::to_string(area.area) +
                                   ": MICI   File: " + area.file + "   Record: 2 of 2\n";
    EXPECT_NE(log.find(table_line), std::string::npos) << log;
    EXPECT_NE(area.file.find("MICI"), std::string::npos) << area.file;
}

TEST_F(ErrorHandler, InstalledOnTheEngineEveryFaultReachesIt) {
    kit::ERRORSYS();
    QString description;
    answer_modal([&description](QWidget* window) {
        for (auto* label : window->findChildren<QLabel*>(QStringLiteral("description"))) {
            description = label->text();
        }
        click_on(window, QStringLiteral("&Default"));
    });
    // The table is missing: the open fails after the user took the default.
    EXPECT_FALSE(table::DBUSEAREA(true, "", "NESSUNO", "NESSUNO"));
    EXPECT_FALSE(description.isEmpty());
    EXPECT_TRUE(fs::exists(dir_ / "Error.log"));
    EXPECT_NE(read_file(dir_ / "Error.log").find("NESSUNO"), std::string::npos);
}

TEST_F(ErrorHandler, RetryInsideARunningDialogAnswersRetry) {
    kit::DialogRunning main_dialog;
    answer_modal([](QWidget* window) { click_on(window, QStringLiteral("&Retry")); });
    EXPECT_EQ(kit::handle_error(open_error()), table::Answer::Retry);
}

TEST_F(ErrorHandler, KitErrorsAreShownAndAnsweredTheSameWay) {
    table::Error error;
    error.description = "Non defined Id";
    error.operation = "No: 105";
    error.can_default = true;
    QStringList buttons;
    answer_modal([&buttons](QWidget* window) {
        for (auto* button : window->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) buttons << button->text();
        }
        click_on(window, QStringLiteral("&Default"));
    });
    EXPECT_EQ(kit::handle_error(error), table::Answer::Default);
    EXPECT_EQ(buttons, (QStringList{"See Error.log file", "&Quit", "&Default"}));
    EXPECT_NE(read_file(dir_ / "Error.log").find("   Operation: No: 105\n"), std::string::npos);
}

// In the child: a table with an appended record still pending, then the
// error, answered as the test says. The handler must not return.
void fail_with_a_pending_record(std::function<void(QWidget*)> answer, bool can_retry) {
    if (!table::DBCREATE("MICI", kCatFields)) std::exit(10);
    if (!table::DBUSEAREA(true, "", "MICI", "MICI")) std::exit(11);
    if (!table::DBAPPEND()) std::exit(12);
    table::field_put("MICI", "NOME", std::string("Birba"));
    table::field_put("MICI", "DATA", date::from_ymd(2020, 5, 17));
    answer_modal(std::move(answer));
    kit::handle_error(open_error(can_retry, true));
    std::exit(13);  // the handler came back: not a quit
}

// What the next run finds: the record that was pending when the program quit.
void expect_the_pending_record_kept() {
    ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
    EXPECT_EQ(table::LASTREC(), 1);
    table::DBGOTO(1);
    EXPECT_EQ(std::get<std::string>(table::field_get("MICI", "NOME")).substr(0, 5), "Birba");
    EXPECT_EQ(std::get<date::Date>(table::field_get("MICI", "DATA")), date::from_ymd(2020, 5, 17));
    table::DBCLOSEAREA();
}

TEST_F(ErrorHandler, QuitClosesEveryTableAndExitsWithOne) {
    EXPECT_EXIT(
        fail_with_a_pending_record([](QWidget* w) { click_on(w, QStringLiteral("&Quit")); }, true),
        ::testing::ExitedWithCode(1), "");
    expect_the_pending_record_kept();
}

TEST_F(ErrorHandler, ClosingTheDialogQuitsAsWell) {
    EXPECT_EXIT(fail_with_a_pending_record([](QWidget* w) { w->close(); }, true),
                ::testing::ExitedWithCode(1), "");
    expect_the_pending_record_kept();
    EXPECT_EXIT(
        fail_with_a_pending_record([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, true),
        ::testing::ExitedWithCode(1), "");
    expect_the_pending_record_kept();
}

TEST_F(ErrorHandler, RetryWithoutARunningDialogQuits) {
    ASSERT_EQ(kit::running_dialogs(), 0);
    EXPECT_EXIT(
        fail_with_a_pending_record([](QWidget* w) { click_on(w, QStringLiteral("&Retry")); }, true),
        ::testing::ExitedWithCode(1), "");
    expect_the_pending_record_kept();
}

}  // namespace
