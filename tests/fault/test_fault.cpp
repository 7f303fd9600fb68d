// SPDX-License-Identifier: MIT
// The fault layer: raising reaches the installed handler, whose answer is
// kept within what the error allows; the call stack and the running dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fault/callstack.h"
#include "platform/fault/fault.h"
#include "support/sample_error.h"
#include "support/scripted_handler.h"

namespace {

using fault::Answer;
using felimetro_test::open_error;
using felimetro_test::ScriptedHandler;

TEST(Raise, WithoutAHandlerEveryErrorIsAnsweredDefault) {
    // An earlier test that left a handler installed would change every result below.
    ASSERT_FALSE(fault::installed_handler());
    EXPECT_EQ(fault::raise(open_error(true, true)), Answer::Default);
    EXPECT_EQ(fault::raise(open_error(true, false)), Answer::Default);
}

TEST(Raise, TheInstalledHandlerGetsTheErrorAndItsAnswerStandsWhereAllowed) {
    struct Case {
        const char* name;
        bool can_retry;
        Answer given;
        Answer expected;
    };
    // The handler's answer stands only when the error allows it: Retry on an error without
    // can_retry comes back as Default.
    const Case cases[] = {
        {"retry allowed and chosen", true, Answer::Retry, Answer::Retry},
        {"retry chosen but not allowed", false, Answer::Retry, Answer::Default},
        {"default chosen", true, Answer::Default, Answer::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One per case. After the loop the test expects no handler installed, so each one must
        // uninstall itself when it goes out of scope.
        ScriptedHandler handler({c.given});
        // While this lives, its name is on the call stack, so the handler records the stack
        // {"FELIMETRO"} at the moment of the raise.
        fault::Procedure felimetro("FELIMETRO");
        EXPECT_EQ(fault::raise(open_error(c.can_retry, true)), c.expected);
        ASSERT_EQ(handler.errors.size(), 1u);
        const fault::Error& seen = handler.errors[0];
        // These are the values open_error fills in, checked as the handler received them.
        EXPECT_EQ(seen.subcode, 1001);
        EXPECT_EQ(seen.operation, "DBUSEAREA");
        EXPECT_EQ(seen.filename, "MICI.DBF");
        EXPECT_EQ(seen.description, "Errore in apertura");
        EXPECT_EQ(seen.can_retry, c.can_retry);
        EXPECT_EQ(seen.os_code, 2);
        EXPECT_EQ(handler.stacks, (std::vector<std::vector<std::string>>{{"FELIMETRO"}}));
    }
    EXPECT_FALSE(fault::installed_handler()) << "each handler gave the previous one back";
}

TEST(Raise, AHandlerThatInstallsAnotherFinishesAndTheNextErrorReachesTheNewOne) {
    std::vector<std::string> calls;
    fault::Handler second = [&calls](const fault::Error&) {
        calls.push_back("second");
        return Answer::Default;
    };
    // The first handler installs the second from inside its own call. Its Retry stands because
    // open_error(true, ...) allows retry.
    fault::set_handler([&](const fault::Error&) {
        // Replacing itself destroys the running closure's stored copy; the
        // raise must have called a copy of its own.
        fault::set_handler(second);
        calls.push_back("first");
        return Answer::Retry;
    });
    EXPECT_EQ(fault::raise(open_error(true, true)), Answer::Retry);
    EXPECT_EQ(fault::raise(open_error(true, true)), Answer::Default);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // set_handler returns the handler it replaced. An empty one uninstalls, so the next raise is
    // answered Default and nothing is added to calls.
    const fault::Handler previous = fault::set_handler({});
    ASSERT_TRUE(previous);
    EXPECT_EQ(fault::raise(open_error(true, true)), Answer::Default);
    EXPECT_EQ(calls.size(), 2u) << "an empty handler uninstalls";
}

// call_stack lists the innermost procedure first.
TEST(CallStack, InnermostFirstAndUnwoundWithTheScopes) {
    EXPECT_TRUE(fault::call_stack().empty());
    {
        fault::Procedure felimetro("FELIMETRO");
        {
            fault::Procedure carica("CARICA_GATTI");
            EXPECT_EQ(fault::call_stack(), (std::vector<std::string>{"CARICA_GATTI", "FELIMETRO"}));
        }
        try {
            // The exception unwinds this scope, and CALCOLA is gone from the stack by the time of
            // the check after the catch.
            fault::Procedure calcola("CALCOLA");
            throw 1;
        } catch (int) {
        }
        EXPECT_EQ(fault::call_stack(), std::vector<std::string>{"FELIMETRO"});
    }
    EXPECT_TRUE(fault::call_stack().empty());
}

// The count follows the nesting of DialogRunning objects and goes down as each one is destroyed.
TEST(CallStack, RunningDialogsAreCounted) {
    EXPECT_EQ(fault::running_dialogs(), 0);
    {
        fault::DialogRunning main_dialog;
        {
            fault::DialogRunning register_dialog;
            EXPECT_EQ(fault::running_dialogs(), 2);
        }
        EXPECT_EQ(fault::running_dialogs(), 1);
    }
    EXPECT_EQ(fault::running_dialogs(), 0);
}

}  // namespace
