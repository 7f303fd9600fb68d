// SPDX-License-Identifier: MIT
// The module's file name, the file-name helpers and the shell: what reaches
// the desktop for each request, and that no command interpreter reads a
// command line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "platform/kit/shell.h"

namespace {

using kit::ShellRequest;
using Kind = kit::ShellRequest::Kind;

// Catches every shell request of a test instead of the desktop.
class ShellCapture : public ::testing::Test {
  protected:
    // Each request is copied into requests instead of reaching the desktop.
    void SetUp() override {
        kit::set_shell_sink([this](const ShellRequest& request) { requests.push_back(request); });
    }
    // Removes the sink so no later test writes into this fixture's vector, which the lambda
    // captured by this.
    void TearDown() override { kit::set_shell_sink(nullptr); }
    std::vector<ShellRequest> requests;
};

TEST(FileNames, NameWithoutExtensionAndDirectory) {
    struct Case {
        const char* path;
        const char* name;       // CFILENOEXT
        const char* directory;  // CFILEPATH
    };
    const Case cases[] = {
        {"/a/b/Gattini.exe", "GATTINI", "/a/b/"},
        {"gattini.old.exe", "GATTINI", ""},
        {"C:\\X\\Y.EXE", "Y", "C:\\X\\"},
        {"C:\\Programmi\\Felimetro\\felimetro.exe", "FELIMETRO", "C:\\Programmi\\Felimetro\\"},
        {"/home/Zendra/Mici/felimetro", "FELIMETRO", "/home/Zendra/Mici/"},
        {"felimetro", "FELIMETRO", ""},
        {"/a/b/", "", "/a/b/"},
        {"C:\\X\\", "", "C:\\X\\"},
        {"/a.d/b\\perché.exe", "PERCHÉ", "/a.d/b\\"},
        {"/a.dir/noext", "NOEXT", "/a.dir/"},
        {".nascosto", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(kit::CFILENOEXT(c.path), c.name);
        EXPECT_EQ(kit::CFILEPATH(c.path), c.directory);
    }
}

// The executable is named kit_tests, so its name comes back as KIT_TESTS, and the directory plus
// that file name rebuilds the whole path.
TEST(Module, FileNameIsTheWholePathOfTheRunningExecutable) {
    const std::string path = kit::GETMODULEFILENAME(kit::GETINSTANCE());
    EXPECT_NE(kit::GETINSTANCE(), 0u);
    EXPECT_EQ(path, QCoreApplication::applicationFilePath().toStdString());
    const QFileInfo info(QString::fromStdString(path));
    EXPECT_TRUE(info.isAbsolute());
    EXPECT_TRUE(info.isExecutable());
    EXPECT_EQ(kit::CFILENOEXT(path), "KIT_TESTS");
    EXPECT_EQ(kit::CFILEPATH(path) + "kit_tests", path);
    // Another module's handle names no file of ours.
    EXPECT_EQ(kit::GETMODULEFILENAME(kit::GETINSTANCE() + 1), "");
    // For the copy run from a long path below.
    ::testing::Test::RecordProperty("module_file", path);
}

// Copies this binary below five long nested directories and runs only the test above in the copy.
// Then it reads the path the child recorded through RecordProperty from its XML report.
TEST(Module, FileNameOfALongPathIsNotCut) {
    // A copy of this program, deep enough for a path of well over 260
    // characters, runs the test above and reports the name it got.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString deep = dir.path();
    // Each added component is 54 characters, so five of them add 270, before the temporary
    // directory and the file name.
    for (int i = 0; i < 5; ++i)
        deep += QStringLiteral("/cartella_dei_mici_di_zendra_con_un_nome_molto_lungo_%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString copy = deep + QStringLiteral("/kit_tests");
    ASSERT_GT(copy.size(), 300);
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    // The owner-execute bit is added so the copy can be started whatever permissions the copy left
    // it.
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner));
    const QString report = dir.filePath(QStringLiteral("report.xml"));
    QProcess child;
    child.start(
        copy, {QStringLiteral("--gtest_filter=Module.FileNameIsTheWholePathOfTheRunningExecutable"),
               QStringLiteral("--gtest_output=xml:") + report});
    // A child that hangs fails the test after 60 seconds.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile xml(report);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // The recorded property must hold the copy's full path, showing the name was not cut.
    const QString expected = QStringLiteral("name=\"module_file\" value=\"%1\"").arg(copy);
    EXPECT_TRUE(QString::fromUtf8(xml.readAll()).contains(expected)) << expected.toStdString();
}

// The URL-handler line is not executed. It becomes one OpenAddress request for the text after the
// handler words, with no arguments, and the whole line is kept.
TEST_F(ShellCapture, BannerCommandLineOpensTheAddressWhole) {
    const std::string line =
        "rundll32.exe url.dll,FileProtocolHandler https://www.zendracattery.example";
    // Success is a result above 31.
    EXPECT_GT(kit::WINEXEC(line, kit::SW_SHOWNORMAL), 31);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Kind::OpenAddress);
    EXPECT_EQ(requests[0].target, "https://www.zendracattery.example");
    EXPECT_EQ(requests[0].command_line, line);
    EXPECT_TRUE(requests[0].args.empty());
}

// The address passes through verbatim, with its case, path, query and fragment.
TEST_F(ShellCapture, BannerAddressKeepsPathQueryAndCase) {
    const std::string address = "https://www.ZendraCattery.example/Mici/index.html?lang=it#top";
    const std::string line = "rundll32.exe url.dll,FileProtocolHandler " + address;
    EXPECT_GT(kit::WINEXEC(line), 31);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, address);
    EXPECT_EQ(requests[0].command_line, line);
}

// The handler words with nothing after them, and an empty line, both answer 31 or less and send no
// request.
TEST_F(ShellCapture, UrlHandlerWithoutAnAddressOpensNothing) {
    EXPECT_LE(kit::WINEXEC("rundll32.exe url.dll,FileProtocolHandler "), 31);
    EXPECT_LE(kit::WINEXEC(""), 31);
    EXPECT_TRUE(requests.empty());
}

// Other lines are split on whitespace with no shell meaning. ;, $(), backticks, &&, | and > stay
// literal words, and the double space after -l gives no empty argument. Double quotes group words
// and are removed. The working directory is the current one.
TEST_F(ShellCapture, OtherCommandLinesStartAProgramWithLiteralArguments) {
    struct Case {
        const char* line;
        const char* program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"notepad.exe Error.log", "notepad.exe", {"Error.log"}},
        {"felimetro", "felimetro", {}},
        {"ls -l  /tmp; rm -rf ~", "ls", {"-l", "/tmp;", "rm", "-rf", "~"}},
        {"echo $(id) `id` && touch x | cat > y",
         "echo",
         {"$(id)", "`id`", "&&", "touch", "x", "|", "cat", ">", "y"}},
        {"\"/opt/Il Felimetro/felimetro\" \"due parole\"",
         "/opt/Il Felimetro/felimetro",
         {"due parole"}},
        // Not the URL handler's exact words: an ordinary program.
        {"rundll32.exe url.dll,OpenURL https://x.example",
         "rundll32.exe",
         {"url.dll,OpenURL", "https://x.example"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each case, so the size check counts only this case's request.
        requests.clear();
        EXPECT_GT(kit::WINEXEC(c.line), 31);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, Kind::StartProcess);
        EXPECT_EQ(requests[0].target, c.program);
        EXPECT_EQ(requests[0].args, c.args);
        EXPECT_EQ(requests[0].command_line, c.line);
        EXPECT_EQ(requests[0].working_directory, QDir::currentPath().toStdString());
    }
}

// Waits for a file that a detached program is to create.
bool appears(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (QFileInfo::exists(path)) return true;
        QTest::qWait(20);
    }
    return false;
}

// No fixture here, so touch really runs.
TEST(ShellDesktop, ShellCharactersReachTheProgramAsText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    // Through a command interpreter this would create "a" and "b", and "c"
    // from the substitution; started directly, touch gets the words as names.
    const std::string line =
        ("touch " + d + "/a;touch " + d + "/b " + d + "/$(touch " + d + "/c)").toStdString();
    // touch gets the words "a;touch", "b", "$(touch" and "c)", each under d.
    EXPECT_GT(kit::WINEXEC(line), 31);
    // The program runs detached, so b is waited for before the other names are checked.
    ASSERT_TRUE(appears(d + "/b"));
    EXPECT_TRUE(appears(d + "/a;touch"));
    EXPECT_TRUE(appears(d + "/$(touch"));
    // The missing names are checked only after b has appeared.
    EXPECT_FALSE(QFileInfo::exists(d + "/a"));
    EXPECT_FALSE(QFileInfo::exists(d + "/c"));
}

// Both functions report failure, each with its own limit: 31 for WINEXEC and 32 for SHELLEXECUTE.
TEST(ShellDesktop, MissingProgramFails) {
    EXPECT_LE(kit::WINEXEC("/nonexistent/felimetro-nowhere argomento"), 31);
    EXPECT_LE(kit::SHELLEXECUTE(nullptr, "", "/nonexistent/felimetro-nowhere", "", ""), 32);
}

TEST_F(ShellCapture, OpenOfTheLinkHostPartIsAWebAddress) {
    EXPECT_GT(kit::SHELLEXECUTE(nullptr, "open", "www.zendracattery.example", "", ""), 32);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Kind::OpenAddress);
    EXPECT_EQ(requests[0].target, "https://www.zendracattery.example");
    EXPECT_TRUE(requests[0].command_line.empty());

    requests.clear();
    // An empty verb with an explicit http address keeps that address as given.
    EXPECT_GT(kit::SHELLEXECUTE(nullptr, "", "http://www.zendracattery.example/gatti", "", ""), 32);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "http://www.zendracattery.example/gatti");
}

// An empty verb and "open" both start the program. An empty directory means the current one, and
// the parameters split the way command lines do, so "due tre" stays one argument.
TEST_F(ShellCapture, StartOfTheRunningExecutableInTheCurrentDirectory) {
    const std::string exe = kit::GETMODULEFILENAME(kit::GETINSTANCE());
    EXPECT_GT(kit::SHELLEXECUTE(nullptr, "", exe, "", "", kit::SW_SHOWNORMAL), 32);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Kind::StartProcess);
    EXPECT_EQ(requests[0].target, exe);
    EXPECT_TRUE(requests[0].args.empty());
    EXPECT_EQ(requests[0].working_directory, QDir::currentPath().toStdString());

    requests.clear();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_GT(
        kit::SHELLEXECUTE(nullptr, "open", exe, "--uno \"due tre\"", dir.path().toStdString()), 32);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, exe);
    EXPECT_EQ(requests[0].args, (std::vector<std::string>{"--uno", "due tre"}));
    EXPECT_EQ(requests[0].working_directory, dir.path().toStdString());
}

TEST_F(ShellCapture, OpenOfADocumentGoesToItsViewer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile log(dir.filePath(QStringLiteral("Error.log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    // An existing file, named relative to the given directory, is opened as its file URL.
    EXPECT_GT(kit::SHELLEXECUTE(nullptr, "open", "Error.log", "", dir.path().toStdString()), 32);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Kind::OpenAddress);
    EXPECT_EQ(
        requests[0].target,
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("Error.log"))).toString().toStdString());
}

// An empty target, a name matching no file, a host with a space, and the verb "print" all answer
// 32 or less and send no request.
TEST_F(ShellCapture, NothingToOpenOrAnUnknownVerbReachesNothing) {
    EXPECT_LE(kit::SHELLEXECUTE(nullptr, "open", "", "", ""), 32);
    EXPECT_LE(kit::SHELLEXECUTE(nullptr, "open", "nessunfile", "", ""), 32);
    EXPECT_LE(kit::SHELLEXECUTE(nullptr, "open", "www.zendra cattery.example", "", ""), 32);
    EXPECT_LE(kit::SHELLEXECUTE(nullptr, "print", "www.zendracattery.example", "", ""), 32);
    EXPECT_TRUE(requests.empty());
}

}  // namespace
