// SPDX-License-Identifier: MIT
// The bytes of "VERSI.ONE": a dBase III table of three fields, header length
// 130, record length 23, one record and the end-of-file mark.
#include <QCoreApplication>
#include <QDir>

#include "platform/kit/shell.h"
#include "version_fixture.h"

namespace version_test {
namespace {

std::string descriptor(const char* name, char type, int width) {
    std::string d(32, '\0');
    for (std::size_t i = 0; name[i]; ++i) d[i] = name[i];
    d[11] = type;
    d[16] = static_cast<char>(width);
    return d;
}

// The whole file as it must be, apart from bytes 1 to 3 (the date of the
// last header write), which the test checks on their own. The record comes
// without its deletion mark.
std::string expected_file(const std::string& record) {
    std::string header(32, '\0');
    header[0] = 0x03;
    header[4] = 1;  // one record
    header[8] = static_cast<char>(130);
    header[10] = 23;
    return header + descriptor("VER", 'C', 6) + descriptor("DAT", 'D', 8) +
           descriptor("UHR", 'C', 8) + std::string("\x0D\x00", 2) + " " + record + "\x1A";
}

void expect_written_today(const std::string& bytes) {
    ASSERT_GE(bytes.size(), 4u);
    const date::Ymd today = date::to_ymd(date::today());
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), today.year - 1900);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), today.month);
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), today.day);
}

std::string without_write_date(std::string bytes) {
    if (bytes.size() >= 4) bytes.replace(1, 3, 3, '\0');
    return bytes;
}

TEST_F(VersionTest, TableFileBytesAfterCreationAndAfterAnAdvance) {
    set_written(utc(2026, 3, 10, 14, 25, 36));
    ASSERT_EQ(start(), " v1.00a");
    std::string bytes = bytes_of(table_file);
    ASSERT_EQ(bytes.size(), 154u);
    EXPECT_EQ(without_write_date(bytes), expected_file(" 1.00a2026031014:25:36"));
    expect_written_today(bytes);

    set_written(utc(2027, 11, 5, 23, 59, 59));
    ASSERT_EQ(start(), " v1.00b");
    bytes = bytes_of(table_file);
    ASSERT_EQ(bytes.size(), 154u);
    EXPECT_EQ(without_write_date(bytes), expected_file(" 1.00b2027110523:59:59"));
    EXPECT_TRUE(errors.empty());
}

// VERSIONE itself puts the table beside the running executable, here the test
// program, and takes the stamp from the executable it is given.
TEST_F(VersionTest, VersioneWritesTheTableBesideTheRunningExecutable) {
    const std::string beside =
        QDir(QCoreApplication::applicationDirPath()).filePath("VERSI.ONE").toStdString();
    ASSERT_EQ(kit::CFILEPATH(kit::GETMODULEFILENAME(kit::GETINSTANCE())) + "VERSI.ONE", beside);
    fs::remove(beside);
    set_written(utc(2026, 6, 1, 12, 0, 0));

    std::string result;
    {
        BoxCatcher catcher;
        result = version::VERSIONE(exe);
        EXPECT_TRUE(catcher.boxes.empty());
    }
    const std::string bytes = bytes_of(beside);
    fs::remove(beside);

    EXPECT_EQ(result, " v1.00a");
    EXPECT_EQ(without_write_date(bytes), expected_file(" 1.00a2026060112:00:00"));
    EXPECT_FALSE(fs::exists(table_file)) << "the table belongs beside the running executable";
    EXPECT_TRUE(table::open_areas().empty());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace version_test
