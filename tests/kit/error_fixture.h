// SPDX-License-Identifier: MIT
// What the error-handler tests share: a realistic engine error, a press of
// the error dialog's buttons by their text, and a child process to run a call
// in that might block.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <csignal>
#include <functional>
#include <string>

#include "support/sample_error.h"

namespace kit_test {

using felimetro_test::open_error;

// The visible button of the window with that text, nullptr when none.
inline QAbstractButton* button_with_text(QWidget* window, const QString& text) {
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == text) return button;
    }
    return nullptr;
}

// Presses the button of the window that has that text; without one the test
// fails and the window is closed, so that nothing hangs.
inline void click_on(QWidget* window, const QString& text) {
    QAbstractButton* button = button_with_text(window, text);
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << text.toStdString();
        window->close();
        return;
    }
    button->click();
}

// Runs work in a child process and gives back the text it returned. The child
// has `seconds` to finish: one that blocks (in an open that waits for a FIFO's
// reader, say) is ended by its alarm and the test fails instead of hanging.
// What work changes in the files is there for the test to see afterwards;
// what it changes in memory stays in the child.
inline std::string in_child_within(unsigned seconds, const std::function<std::string()>& work) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe to the child";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "no child process";
        ::close(channel[0]);
        ::close(channel[1]);
        return {};
    }
    if (pid == 0) {
        ::close(channel[0]);
        ::alarm(seconds);
        const std::string text = work();
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(2);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        ADD_FAILURE() << "still running after " << seconds << " s: the call hung";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child ended with status " << status;
    }
    return text;
}

}  // namespace kit_test
