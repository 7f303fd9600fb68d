// SPDX-License-Identifier: MIT
// The error handler as the program meets it: installed on the table engine,
// writing Error.log with the open tables, answering with the user's choice,
// and quitting with every table closed and exit code 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "platform/fault/callstack.h"
#include "platform/fault/fault.h"
#include "platform/kit/dialog.h"
#include "platform/kit/errorsys.h"
#include "platform/kit/say.h"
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
        previous_ = fault::set_handler(nullptr);
    }
    void TearDown() override {
        table::DBCLOSEALL();
        fault::set_handler(previous_);
        fs::current_path(old_dir_);
    }
    fs::path dir_;
    fs::path old_dir_;
    fault::Handler previous_;
};

TEST_F(ErrorHandler, LogHoldsTheErrorTheCallStackAndTheOpenTables) {
    ASSERT_TRUE(table::DBCREATE("MICI", kCatFields));
    ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
    ASSERT_TRUE(table::DBAPPEND());
    ASSERT_TRUE(table::DBAPPEND());
    const table::AreaInfo area = table::open_areas().at(0);

    fault::Procedure felimetro("FELIMETRO");
    fault::Procedure carica("CARICA_GATTI");
    answer_modal([](QWidget* window) { click_on(window, QStringLiteral("&Default")); });
    EXPECT_EQ(kit::handle_error(open_error()), fault::Answer::Default);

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
    fault::DialogRunning main_dialog;
    answer_modal([](QWidget* window) { click_on(window, QStringLiteral("&Retry")); });
    EXPECT_EQ(kit::handle_error(open_error()), fault::Answer::Retry);
}

TEST_F(ErrorHandler, KitErrorsAreShownAndAnsweredTheSameWay) {
    fault::Error error;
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
    EXPECT_EQ(kit::handle_error(error), fault::Answer::Default);
    EXPECT_EQ(buttons, (QStringList{"See Error.log file", "&Quit", "&Default"}));
    EXPECT_NE(read_file(dir_ / "Error.log").find("   Operation: No: 105\n"), std::string::npos);
}

// The kit raises its own errors through the installed handler, as the engine
// does: once ERRORSYS has installed it, they reach the same dialog and log.
TEST_F(ErrorHandler, InstalledTheKitsOwnErrorsReachItAsWell) {
    kit::ERRORSYS();
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* description;
        const char* operation;
    };
    const Case cases[] = {
        {"missing template",
         [] { EXPECT_EQ(kit::TDialog::New("NOSUCH", "Caption")->Activate(), 0); },
         "Cannot create Dialog Box", "   Operation: Resource: NOSUCH\n"},
        {"missing id",
         [] {
             auto d = kit::TDialog::New("MSG", "Box");
             EXPECT_NE(kit::TSay::ReDefine(999, {}, *d), nullptr);
         },
         "Non defined Id", "   Operation: No: 999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString description;
        QStringList buttons;
        answer_modal([&](QWidget* window) {
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("description"))) {
                description = label->text();
            }
            for (auto* button : window->findChildren<QAbstractButton*>()) {
                if (button->isVisible()) buttons << button->text();
            }
            click_on(window, QStringLiteral("&Default"));
        });
        c.fail();
        EXPECT_EQ(description.toStdString(), c.description);
        EXPECT_EQ(buttons, (QStringList{"See Error.log file", "&Quit", "&Default"}));
        EXPECT_NE(read_file(dir_ / "Error.log").find(c.operation), std::string::npos);
    }
}

// Error.log that is not a file of the folder (a link that would carry the
// report over a file elsewhere, a FIFO whose open would wait for a reader)
// gets no report, and the dialog says the log could not be written, with its
// See button off. The error is handled in a child with an alarm, so that an
// open that waits hangs the child, not the suite.
TEST_F(ErrorHandler, ALogNameThatIsNotAFileGetsNoReportAndTheDialogSaysSo) {
    const fs::path outside = dir_.string() + "-outside";
    fs::remove_all(outside);
    fs::create_directories(outside);
    const fs::path kept = outside / "kept.txt";
    const std::string kept_bytes = "a file of somebody else's\n";
    const fs::path log = fs::current_path() / "Error.log";
    struct Case {
        const char* name;
        const char* kind;  // as the dialog names it
        std::function<void()> make;
        std::function<void()> expect_left_alone;
    };
    const Case cases[] = {
        {"symbolic link to a file outside the folder", "a symbolic link",
         [&] {
             std::ofstream(kept, std::ios::binary) << kept_bytes;
             fs::create_symlink(kept, log);
         },
         [&] {
             EXPECT_EQ(read_file(kept), kept_bytes);
             EXPECT_TRUE(fs::is_symlink(log));
             EXPECT_EQ(fs::read_symlink(log), kept);
         }},
        {"FIFO that nobody reads", "a FIFO", [&] { EXPECT_EQ(::mkfifo(log.c_str(), 0600), 0); },
         [&] { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(log))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        c.make();
        const std::string seen = kit_test::in_child_within(10, [] {
            std::string problem = "(no message)";
            std::string see = "(no button)";
            answer_modal([&](QWidget* window) {
                if (auto* label = window->findChild<QLabel*>(QStringLiteral("logproblem"))) {
                    problem = label->text().toStdString();
                }
                if (auto* button = button_with_text(window, QStringLiteral("See Error.log file"))) {
                    see = button->isEnabled() ? "enabled" : "disabled";
                }
                click_on(window, QStringLiteral("&Default"));
            });
            const fault::Answer answer = kit::handle_error(open_error());
            return see + " | " + problem +
                   (answer == fault::Answer::Default ? "" : " | not answered Default");
        });
        EXPECT_EQ(seen, "disabled | Error.log could not be written: " + log.string() + ": " +
                            c.kind + ", not a regular file");
        c.expect_left_alone();
    }
    fs::remove(log);
    fs::remove_all(outside);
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
    ASSERT_EQ(fault::running_dialogs(), 0);
    EXPECT_EXIT(
        fail_with_a_pending_record([](QWidget* w) { click_on(w, QStringLiteral("&Retry")); }, true),
        ::testing::ExitedWithCode(1), "");
    expect_the_pending_record_kept();
}

// Answers every error dialog that comes up with Default where the error
// allows it, else with Quit.
void answer_each_error_with_default() {
    answer_modal([](QWidget* window) {
        answer_each_error_with_default();
        const bool allowed = button_with_text(window, QStringLiteral("&Default")) != nullptr;
        click_on(window, allowed ? QStringLiteral("&Default") : QStringLiteral("&Quit"));
    });
}

// In the child: the cat table opened as the cat list's load opens it, from a
// damaged MICI.DBF, each error answered with Default, until one without a
// default ends the program.
void load_a_damaged_cat_table() {
    kit::ERRORSYS();
    table::set_language("IT");
    {
        std::ofstream out("MICI.DBF", std::ios::binary | std::ios::trunc);
        out << "questa non e' una tabella";
    }
    fault::Procedure felimetro("FELIMETRO");
    fault::Procedure carica("CARICA_GATTI");
    answer_each_error_with_default();
    table::DBUSEAREA(true, "", "MICI", "MICI");
    if (!table::FILE("MICI.NTX")) {
        table::DBCREATEINDEX("MICI", "MICI->NOME", [] { return table::field_get("MICI", "NOME"); });
    }
    table::ORDLISTCLEAR();
    table::ORDLISTADD("MICI");
    table::ORDLISTREBUILD();
    table::with_alias("MICI", table::DBCLOSEAREA);
    std::exit(13);  // every error had a default: no cascade to the end
}

// The reports of a log, in order.
std::vector<std::string> reports_in(const std::string& log) {
    std::vector<std::string> reports;
    const std::string head = "Error report\n";
    for (std::size_t at = log.find(head); at != std::string::npos;) {
        const std::size_t next = log.find(head, at + head.size());
        reports.push_back(log.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    return reports;
}

TEST_F(ErrorHandler, LogKeepsTheWholeCascadeOfARunFromTheFaultThatCausedIt) {
    {
        std::ofstream old(dir_ / "Error.log", std::ios::binary);
        old << "Error report\nDate and time: 2001-01-01 00:00:00\n   Subcode: 9999\n";
    }
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EXIT(load_a_damaged_cat_table(), ::testing::ExitedWithCode(1), "");

        // Each run replaces the log of the run before: one cascade, from
        // the corruption to the missing alias that ended the program.
        const std::vector<std::string> reports = reports_in(read_file(dir_ / "Error.log"));
        ASSERT_GE(reports.size(), 3u);
        std::vector<std::string> subcodes;
        for (const std::string& report : reports) {
            const std::size_t at = report.find("   Subcode: ");
            ASSERT_NE(at, std::string::npos) << report;
            subcodes.push_back(report.substr(at + 12, report.find('\n', at) - at - 12));
            EXPECT_NE(report.find("Date and time: 20"), std::string::npos) << report;
            EXPECT_EQ(report.find("2001-01-01"), std::string::npos) << report;
            EXPECT_NE(report.find("   Called from: CARICA_GATTI\n   Called from: FELIMETRO\n"),
                      std::string::npos)
                << report;
            EXPECT_NE(report.find("Open tables\n===========\n   (none)\n"), std::string::npos)
                << report;
        }
        EXPECT_EQ(subcodes.front(), "1012");
        EXPECT_NE(reports.front().find("   Description: Riscontrata corruzione\n"),
                  std::string::npos)
            << reports.front();
        EXPECT_NE(reports.front().find("   File: MICI"), std::string::npos) << reports.front();
        for (std::size_t i = 1; i + 1 < subcodes.size(); ++i) EXPECT_EQ(subcodes[i], "2001");
        EXPECT_EQ(subcodes.back(), "1002");
        EXPECT_NE(reports.back().find("   Description: Alias inesistente\n"), std::string::npos)
            << reports.back();
    }
}

}  // namespace
