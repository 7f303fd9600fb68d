// SPDX-License-Identifier: MIT
// The fixture most tests stand on: each test in a fresh, empty working
// folder of its own, "today" fixed at 15 December 2026, every raised error
// recorded (and answered Default) by a scripted handler, and the settings a
// start-up makes (the engine's language, the date epoch and century) put
// back afterwards as they were, with every table closed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/date/date.h"
#include "platform/table/engine.h"
#include "support/scripted_handler.h"

namespace felimetro_test {

class Workspace : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "felimetro-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        language_ = table::language();
        epoch_ = date::epoch();
        century_ = date::century();
        date::set_clock([] { return date::from_ymd(2026, 12, 15); });
    }

    void TearDown() override {
        table::DBCLOSEALL();
        date::set_clock({});
        date::set_epoch(epoch_);
        date::set_century(century_);
        table::set_language(language_);
        std::filesystem::current_path(previous_dir_);
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    // The working folder of the test.
    const std::filesystem::path& dir() const { return dir_; }

    // Every error raised during the test that no inner handler took.
    ScriptedHandler recorder_;

  private:
    std::filesystem::path dir_;
    std::filesystem::path previous_dir_;
    std::string language_;
    int epoch_ = 0;
    bool century_ = false;
};

}  // namespace felimetro_test
