// SPDX-License-Identifier: MIT
// Shared fixture of the version-stamp tests: a temporary directory holding a
// stand-in executable (whose modification time the test sets) and the version
// table, a catcher that answers the stop boxes, and a recorder of the engine's
// errors. Time stamps are read in UTC unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/date/date.h"
#include "platform/fault/callstack.h"
#include "platform/fault/fault.h"
#include "platform/table/engine.h"
#include "support/workspace.h"
#include "version/versione.h"

namespace version_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::chrono::sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

// A stop box as the user saw it.
struct Box {
    std::string text;  // line breaks given back as "\r"
    std::string caption;
    bool critical = false;
};

// Answers every modal box that opens while it lives, recording it first.
class BoxCatcher {
  public:
    BoxCatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    std::vector<Box> boxes;

  private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        Box box;
        box.caption = modal->windowTitle().toStdString();
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            box.text = message->text().toStdString();
            box.critical = message->icon() == QMessageBox::Critical;
        } else {
            for (QLabel* label : modal->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) box.text += label->text().toStdString();
            }
        }
        for (char& c : box.text) {
            if (c == '\n') c = '\r';
        }
        boxes.push_back(box);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(0);
        } else {
            modal->close();
        }
    }
    QTimer timer_;
};

// What record 1 of a version table holds, read from the file's bytes.
struct Stored {
    std::uint32_t records = 0;
    std::string ver;
    std::string dat;  // "YYYYMMDD" or eight blanks
    std::string uhr;
};

inline std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
           static_cast<unsigned char>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

inline const std::vector<table::FieldSpec> kVersionFields = {
    {"VER", 'C', 6, 0}, {"DAT", 'D', 8, 0}, {"UHR", 'C', 8, 0}};

class VersionTest : public felimetro_test::Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        dir = Workspace::dir().string() + "/";
        exe = dir + "felimetro";
        table_file = dir + version::kNomeTabella;
        previous_tz_ = qgetenv("TZ");
        had_tz_ = qEnvironmentVariableIsSet("TZ");
        set_zone("UTC0");
        write_executable("first build");
    }

    void TearDown() override {
        if (had_tz_) {
            qputenv("TZ", previous_tz_);
        } else {
            qunsetenv("TZ");
        }
        Workspace::TearDown();
    }

    // The local time zone, as a TZ rule ("UTC0", "<+01>-1", ...).
    static void set_zone(const char* rule) { qputenv("TZ", rule); }

    // (Re)writes the stand-in executable, as an installer replacing it would.
    void write_executable(const std::string& content) {
        std::ofstream out(exe, std::ios::binary | std::ios::trunc);
        out << content;
    }

    void set_written(std::chrono::sys_seconds when,
                     std::chrono::milliseconds fraction = std::chrono::milliseconds{0}) {
        fs::last_write_time(exe, std::chrono::file_clock::from_sys(when + fraction));
    }

    // One start of the program, with the table in the temporary directory.
    std::string start(const std::optional<std::string>& version = std::nullopt) {
        return start_with(exe, version);
    }
    std::string start_with(const std::string& executable,
                           const std::optional<std::string>& version) {
        BoxCatcher catcher;
        std::string result = version::versione_in(executable, version, dir);
        boxes.insert(boxes.end(), catcher.boxes.begin(), catcher.boxes.end());
        EXPECT_TRUE(table::open_areas().empty()) << "the version table was left open";
        return result;
    }

    // Writes a version table through the engine with `records` records that
    // all hold the values given.
    void seed(const std::string& ver, date::Date dat, const std::string& uhr, int records = 1) {
        ASSERT_TRUE(table::DBCREATE(table_file, kVersionFields));
        ASSERT_TRUE(table::DBUSEAREA(true, "", table_file, "SEED"));
        for (int i = 0; i < records; ++i) {
            ASSERT_TRUE(table::DBAPPEND());
            table::field_put("SEED", "VER", ver);
            table::field_put("SEED", "DAT", dat);
            table::field_put("SEED", "UHR", uhr);
        }
        table::with_alias("SEED", table::DBCLOSEAREA);
        ASSERT_TRUE(table::open_areas().empty());
    }

    Stored stored() const {
        const std::string b = bytes_of(table_file);
        Stored s;
        if (b.size() < 32) return s;
        s.records = le32(b, 4);
        if (s.records > 0 && b.size() >= 130 + 23) {
            s.ver = b.substr(131, 6);
            s.dat = b.substr(137, 8);
            s.uhr = b.substr(145, 8);
        }
        return s;
    }

    std::string dir;         // with its trailing "/"
    std::string exe;         // the stand-in executable
    std::string table_file;  // dir + "VERSI.ONE"
    std::vector<Box> boxes;
    std::vector<fault::Error>& errors = recorder_.errors;
    std::vector<std::vector<std::string>>& stacks = recorder_.stacks;  // at each error

  private:
    QByteArray previous_tz_;
    bool had_tz_ = false;
};

}  // namespace version_test
