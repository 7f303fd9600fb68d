// SPDX-License-Identifier: MIT
// The error handler's parts: the log and the error dialog with its choices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/error_fixture.h"
#include "kit/modal_answer.h"
#include "platform/kit/errordialog.h"
#include "platform/kit/errorlog.h"
#include "platform/kit/shell.h"

namespace {

namespace fs = std::filesystem;
using kit_test::answer_modal;
using kit_test::button_with_text;
using kit_test::click_on;
using kit_test::open_error;

// Builds the one report the log tests share: the fixture's open error, a fixed time and program, a
// call stack listed innermost first, and two open areas, so the expected text in the next test
// follows from these values.
kit::ErrorReport sample_report() {
    kit::ErrorReport report;
    report.error = open_error();
    report.when = "2026-12-15 03:42:05";
    report.program = "/opt/felimetro/felimetro";
    report.call_stack = {"CARICA_GATTI", "FELIMETRO"};
    // Each area reads as area number, alias, file, current record and record count, which is why
    // the first one prints as "Record: 3 of 5".
    report.areas = {{1, "MICI", "/home/zendra/MICI.DBF", 3, 5},
                    {2, "VERSIONE", "/opt/felimetro/VERSI.ONE", 1, 1}};
    return report;
}

// Pins the whole layout at once: a header, then the Error, Call stack and Open tables sections,
// each title underlined to its own length, every entry indented three spaces, flags spelled yes or
// no, and no blank line after the last table.
TEST(ErrorLog, HoldsTheErrorTheCallStackAndTheOpenTables) {
    const std::string expected =
        "Error report\n"
        "Date and time: 2026-12-15 03:42:05\n"
        "Program: /opt/felimetro/felimetro\n"
        "\n"
        "Error\n"
        "=====\n"
        "   Description: Errore in apertura\n"
        "   Subcode: 1001\n"
        "   Generic code: 21\n"
        "   Operation: DBUSEAREA\n"
        "   File: MICI.DBF\n"
        "   OS error: 2 (No such file or directory)\n"
        "   Sharing or access refused: no\n"
        "   Retry allowed: yes\n"
        "   Default allowed: yes\n"
        "\n"
        "Call stack\n"
        "==========\n"
        "   Called from: CARICA_GATTI\n"
        "   Called from: FELIMETRO\n"
        "\n"
        "Open tables\n"
        "===========\n"
        "   Area 1: MICI   File: /home/zendra/MICI.DBF   Record: 3 of 5\n"
        "   Area 2: VERSIONE   File: /opt/felimetro/VERSI.ONE   Record: 1 of 1\n";
    // Comparing the full text, not searching in it, also catches reordered lines and extra or
    // missing blank lines.
    EXPECT_EQ(kit::format_error_log(sample_report()), expected);
}

// Shows how absent parts print: an error with no OS error gets "none", and an empty stack or table
// list gets a single "(none)" entry rather than an empty section.
TEST(ErrorLog, SaysNoneForAnEmptyStackAndNoTables) {
    kit::ErrorReport report = sample_report();
    // Resetting to {} drops every field the fixture's error set, the OS error included, so only
    // the description and operation below are left.
    report.error = {};
    report.error.description = "Cannot create Dialog Box";
    report.error.operation = "Resource: MICI";
    report.call_stack.clear();
    report.areas.clear();
    const std::string log = kit::format_error_log(report);
    EXPECT_NE(log.find("   Description: Cannot create Dialog Box\n"), std::string::npos);
    EXPECT_NE(log.find("   Operation: Resource: MICI\n"), std::string::npos);
    EXPECT_NE(log.find("   OS error: none\n"), std::string::npos);
    EXPECT_NE(log.find("Call stack\n==========\n   (none)\n"), std::string::npos);
    EXPECT_NE(log.find("Open tables\n===========\n   (none)\n"), std::string::npos);
}

// Reads the whole file as bytes; if the file cannot be opened nothing is copied and the result is
// an empty string.
std::string read_file(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncates first, so afterwards the path holds exactly this text, whatever was there before.
void write_text(const QString& path, const std::string& text) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out << text;
}

// The first report of the run to a log replaces what an earlier run left
// there, however long that was; the later ones follow it in order, one
// blank line apart, under any spelling of the same path.
TEST(ErrorLog, FirstReportOfTheRunReplacesTheOldLogAndTheLaterOnesFollowIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Error.log"));
    // The old content is longer than any report, so a first write that did not truncate would
    // leave a visible tail after the new report.
    write_text(path, std::string(5000, 'x') + "\nan earlier run's report\n");

    kit::ErrorReport first = sample_report();
    // Makes the first report longer than the later ones, so a later report that overwrote it
    // instead of following it would leave part of it behind.
    first.error.description = "Una descrizione molto più lunga della seconda, per vedere il taglio";
    kit::ErrorReport second = sample_report();
    second.error.subcode = 2001;
    second.when = "2026-12-15 03:42:06";
    kit::ErrorReport third = sample_report();
    third.error.subcode = 1002;
    third.call_stack = {"FELIMETRO"};

    // An empty string from write_error_log means the report was written; otherwise the string is
    // the reason it was not.
    ASSERT_EQ(kit::write_error_log(path.toStdString(), first), "");
    EXPECT_EQ(read_file(path), kit::format_error_log(first));
    ASSERT_EQ(kit::write_error_log(path.toStdString(), second), "");
    // A doubled slash and a "." still name the same file, so the third report must follow the
    // other two rather than start a fresh log.
    const std::string other_spelling = dir.path().toStdString() + "//./Error.log";
    ASSERT_EQ(kit::write_error_log(other_spelling, third), "");
    // Each report ends with a newline, so joining them with one more "\n" leaves exactly one blank
    // line between them.
    EXPECT_EQ(read_file(path), kit::format_error_log(first) + "\n" + kit::format_error_log(second) +
                                   "\n" + kit::format_error_log(third));
}

// Another folder's log is another log: its first report of the run replaces
// it, and the first folder's log keeps growing.
TEST(ErrorLog, EachFolderHasItsOwnLog) {
    QTemporaryDir one, two;
    ASSERT_TRUE(one.isValid() && two.isValid());
    const QString first_log = one.filePath(QStringLiteral("Error.log"));
    const QString second_log = two.filePath(QStringLiteral("Error.log"));
    // Only the second folder starts with an old log, which its first report of the run must
    // replace.
    write_text(second_log, "an earlier run's report\n");
    const kit::ErrorReport report = sample_report();

    ASSERT_EQ(kit::write_error_log(first_log.toStdString(), report), "");
    ASSERT_EQ(kit::write_error_log(second_log.toStdString(), report), "");
    // The third write returns to the first folder and is appended there, so writing to another
    // folder in between does not make the first log start over.
    ASSERT_EQ(kit::write_error_log(first_log.toStdString(), report), "");
    const std::string one_report = kit::format_error_log(report);
    // The second log holds one report and nothing of the old text.
    EXPECT_EQ(read_file(second_log), one_report);
    EXPECT_EQ(read_file(first_log), one_report + "\n" + one_report);
}

TEST(ErrorLog, AFileThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The "missing" folder is never created, so the open fails and the returned reason carries the
    // system's message for it.
    const std::string path = dir.filePath(QStringLiteral("missing/Error.log")).toStdString();
    const std::string problem = kit::write_error_log(path, sample_report());
    EXPECT_NE(problem.find("No such file or directory"), std::string::npos) << problem;
}

// Whatever stands at the log's name that is not a regular file is left as it
// is, and the reason says what it is; so is it when the run has already
// written a report there and the next one would be appended. Each write runs
// in a child with an alarm: an open that waits for a FIFO's reader would
// otherwise hang the suite.
TEST(ErrorLog, ANameThatIsNotARegularFileIsLeftAsItIsAndReported) {
    struct Case {
        const char* name;
        const char* kind;  // as the reason names it
        // Puts the thing at the log's name; gives back the check that it
        // was left alone.
        std::function<std::function<void()>(const fs::path& log, const fs::path& outside)> make;
    };
    // The outside file's bytes, checked afterwards to prove the report did not go through the
    // link.
    const std::string kept_bytes = "a file of somebody else's\n";
    const Case cases[] = {
        {"symbolic link to a file outside the folder", "a symbolic link",
         [&](const fs::path& log, const fs::path& outside) -> std::function<void()> {
             const fs::path kept = outside / "kept.txt";
             write_text(QString::fromStdString(kept.string()), kept_bytes);
             fs::create_symlink(kept, log);
             return [=] {
                 EXPECT_EQ(read_file(QString::fromStdString(kept.string())), kept_bytes);
                 EXPECT_TRUE(fs::is_symlink(log));
                 EXPECT_EQ(fs::read_symlink(log), kept);
             };
         }},
        {"dangling symbolic link", "a symbolic link",
         [](const fs::path& log, const fs::path& outside) -> std::function<void()> {
             const fs::path target = outside / "absent.txt";
             fs::create_symlink(target, log);
             return [=] {
                 // The dangling link's target must still not exist: writing through the link would
                 // have created it.
                 EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
                 EXPECT_TRUE(fs::is_symlink(log));
             };
         }},
        {"FIFO that nobody reads", "a FIFO",
         [](const fs::path& log, const fs::path&) -> std::function<void()> {
             EXPECT_EQ(::mkfifo(log.c_str(), 0600), 0);
             return [=] { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(log))); };
         }},
        // The open itself succeeds here: only the look at what was opened
        // keeps the report out of the pipe.
        {"FIFO that a reader holds open", "a FIFO",
         [](const fs::path& log, const fs::path&) -> std::function<void()> {
             EXPECT_EQ(::mkfifo(log.c_str(), 0600), 0);
             // Opening the read end non-blocking keeps this open from waiting for a writer, and
             // with a reader present the writer's own open succeeds too.
             const int reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             EXPECT_GE(reader, 0);
             return [=] {
                 char byte = 0;
                 // Nothing may be readable: a positive count would mean report bytes went into the
                 // pipe.
                 EXPECT_LE(::read(reader, &byte, 1), 0) << "the report went into the FIFO";
                 ::close(reader);
                 EXPECT_TRUE(fs::is_fifo(fs::symlink_status(log)));
             };
         }},
        {"directory", "a directory",
         [](const fs::path& log, const fs::path&) -> std::function<void()> {
             fs::create_directory(log);
             return [=] {
                 EXPECT_TRUE(fs::is_directory(fs::symlink_status(log)));
                 // The directory must stay empty, so no file was made inside it under the log's
                 // name.
                 EXPECT_TRUE(fs::is_empty(log));
             };
         }},
    };
    // The second pass first writes one report of the run to the same path, then removes it, so the
    // refusal is checked on the appending path as well as on the first, replacing write.
    for (const bool later : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (later ? ", after a report of the run" : ""));
            QTemporaryDir folder, elsewhere;
            ASSERT_TRUE(folder.isValid() && elsewhere.isValid());
            const fs::path log = folder.filePath(QStringLiteral("Error.log")).toStdString();
            if (later) {
                ASSERT_EQ(kit::write_error_log(log.string(), sample_report()), "");
                fs::remove(log);
            }
            const std::function<void()> expect_left_alone =
                c.make(log, elsewhere.path().toStdString());
            // The write runs in a child under a time limit, so an open that blocks on a FIFO with
            // no reader hangs only the child.
            const std::string reason = kit_test::in_child_within(
                10, [&log] { return kit::write_error_log(log.string(), sample_report()); });
            // The reason is the path, the kind of thing found there, and "not a regular file".
            EXPECT_EQ(reason, log.string() + ": " + c.kind + ", not a regular file");
            expect_left_alone();
        }
    }
}

// A hard link is one more name of a regular file: the report is written
// there, as to any file.
TEST(ErrorLog, AHardLinkToAFileIsWrittenLikeTheFile) {
    QTemporaryDir folder, elsewhere;
    ASSERT_TRUE(folder.isValid() && elsewhere.isValid());
    const QString log = folder.filePath(QStringLiteral("Error.log"));
    const QString other_name = elsewhere.filePath(QStringLiteral("other.log"));
    write_text(other_name, "an earlier run's report\n");
    std::error_code ec;
    fs::create_hard_link(other_name.toStdString(), log.toStdString(), ec);
    // A hard link cannot cross file systems, so when the two temporary folders sit on different
    // ones the test is skipped rather than failed.
    if (ec) GTEST_SKIP() << "no hard link across these folders: " << ec.message();

    ASSERT_EQ(kit::write_error_log(log.toStdString(), sample_report()), "");
    // Both names show one report: the earlier text of the shared file was replaced, as by any
    // first report of the run.
    EXPECT_EQ(read_file(log), kit::format_error_log(sample_report()));
    EXPECT_EQ(read_file(other_name), kit::format_error_log(sample_report()));
}

// ---- the dialog ------------------------------------------------------------

QStringList visible_buttons(QWidget* window) {
    // Collects the texts of the visible buttons in the order the window yields them, so a button
    // that exists but is hidden does not count.
    QStringList texts;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible()) texts << button->text();
    }
    return texts;
}

TEST(ErrorDialog, ShowsTheButtonsTheErrorAllows) {
    struct Case {
        bool can_retry;
        bool can_default;
        QStringList buttons;
    };
    const QString see = QStringLiteral("See Error.log file");
    // See and Quit appear in every case; Retry and Default appear only when the error allows them,
    // Retry always before Default.
    const Case cases[] = {
        {true, true, {see, "&Quit", "&Retry", "&Default"}},
        {true, false, {see, "&Quit", "&Retry"}},
        {false, true, {see, "&Quit", "&Default"}},
        {false, false, {see, "&Quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.join(QLatin1Char('|')).toStdString());
        fault::Error error = open_error();
        error.can_retry = c.can_retry;
        error.can_default = c.can_default;
        QStringList seen;
        answer_modal([&seen](QWidget* window) {
            seen = visible_buttons(window);
            // Quit is present in every case, so each dialog can be closed the same way.
            click_on(window, QStringLiteral("&Quit"));
        });
        // The empty last argument means the log was written, so no log problem is shown.
        EXPECT_EQ(kit::show_error_dialog(error, {"FELIMETRO"}, "Error.log", ""),
                  kit::ErrorChoice::Quit);
        EXPECT_EQ(seen, c.buttons);
    }
}

TEST(ErrorDialog, EachWayOfAnsweringGivesItsChoice) {
    struct Case {
        const char* how;
        std::function<void(QWidget*)> answer;
        kit::ErrorChoice choice;
    };
    const Case cases[] = {
        {"Quit", [](QWidget* w) { click_on(w, QStringLiteral("&Quit")); }, kit::ErrorChoice::Quit},
        {"Retry", [](QWidget* w) { click_on(w, QStringLiteral("&Retry")); },
         kit::ErrorChoice::Retry},
        {"Default", [](QWidget* w) { click_on(w, QStringLiteral("&Default")); },
         kit::ErrorChoice::Default},
        {"Alt+D", [](QWidget* w) { QTest::keyClick(w, Qt::Key_D, Qt::AltModifier); },
         kit::ErrorChoice::Default},
        {"Enter", [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); },
         kit::ErrorChoice::Quit},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, kit::ErrorChoice::Quit},
        {"close box", [](QWidget* w) { w->close(); }, kit::ErrorChoice::Quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The answer is set up before the dialog is shown, since show_error_dialog does not return
        // until the dialog is answered.
        answer_modal(c.answer);
        EXPECT_EQ(
            kit::show_error_dialog(open_error(), {"CARICA_GATTI", "FELIMETRO"}, "Error.log", ""),
            c.choice);
    }
}

TEST(ErrorDialog, ShowsTheDescriptionAndTheCallStack) {
    QString description, details;
    QStringList stack;
    answer_modal([&](QWidget* window) {
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("description"))) {
            description = label->text();
        }
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("details"))) {
            details = label->text();
        }
        if (auto* list = window->findChild<QListWidget*>(QStringLiteral("callstack"))) {
            for (int i = 0; i < list->count(); ++i) stack << list->item(i)->text();
        }
        click_on(window, QStringLiteral("&Quit"));
    });
    kit::show_error_dialog(open_error(), {"CARICA_GATTI", "FELIMETRO"}, "Error.log", "");
    EXPECT_EQ(description, QStringLiteral("Errore in apertura"));
    // The details leave out the three-space indentation and the yes/no flags that the log has,
    // keeping only subcode, operation, file and OS error.
    EXPECT_EQ(details, QStringLiteral("Subcode: 1001\nOperation: DBUSEAREA\nFile: MICI.DBF\n"
                                      "OS error: 2 (No such file or directory)"));
    EXPECT_EQ(stack, (QStringList{QStringLiteral("CARICA_GATTI"), QStringLiteral("FELIMETRO")}));
}

TEST(ErrorDialog, SeeErrorLogOpensTheLogAndTheDialogStays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("Error.log"));
    ASSERT_EQ(kit::write_error_log(log.toStdString(), sample_report()), "");
    std::vector<kit::ShellRequest> requests;
    // The sink records shell requests instead of carrying them out; it captures the local vector,
    // so it is removed once the dialog has returned.
    kit::set_shell_sink([&requests](const kit::ShellRequest& r) { requests.push_back(r); });
    bool still_open = false;
    answer_modal([&](QWidget* window) {
        click_on(window, QStringLiteral("See Error.log file"));
        // Checked right after See and before Retry, which is what closes the dialog.
        still_open = window->isVisible();
        click_on(window, QStringLiteral("&Retry"));
    });
    EXPECT_EQ(kit::show_error_dialog(open_error(), {"FELIMETRO"}, log.toStdString(), ""),
              kit::ErrorChoice::Retry);
    kit::set_shell_sink(nullptr);
    EXPECT_TRUE(still_open);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, kit::ShellRequest::Kind::OpenAddress);
    // The one request asks to open the log as a local file address.
    EXPECT_EQ(requests[0].target, QUrl::fromLocalFile(log).toString().toStdString());
}

TEST(ErrorDialog, ALogThatCouldNotBeWrittenIsSaid) {
    QString problem;
    bool see_enabled = true;
    answer_modal([&](QWidget* window) {
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("logproblem"))) {
            problem = label->text();
        }
        if (auto* see = button_with_text(window, QStringLiteral("See Error.log file"))) {
            see_enabled = see->isEnabled();
        }
        click_on(window, QStringLiteral("&Quit"));
    });
    // The path and the problem are passed in directly and nothing is written, so only the dialog's
    // wording and its See button are checked.
    kit::show_error_dialog(open_error(), {}, "/sola/lettura/Error.log",
                           "/sola/lettura/Error.log: Permission denied");
    EXPECT_EQ(problem,
              QStringLiteral(
                  "Error.log could not be written: /sola/lettura/Error.log: Permission denied"));
    // With no log written there is nothing to open, so See is shown but disabled.
    EXPECT_FALSE(see_enabled);
}

}  // namespace
