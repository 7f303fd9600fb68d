// SPDX-License-Identifier: MIT
#include "platform/kit/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/text/text.h"

namespace kit {

namespace {

// The shell's answers, as its callers test them: WINEXEC succeeds above 31,
// SHELLEXECUTE above 32.
constexpr int kStarted = 33;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

// Anchors the module handle: its address is unique to this executable.
const char module_anchor = 0;

ShellSink& shell_sink() {
    static ShellSink sink;
    return sink;
}

std::size_t last_separator(std::string_view path) { return path.find_last_of("/\\"); }

// An address with a scheme ("https://...", "mailto:..."); a drive letter
// ("C:\...") is no scheme.
bool has_scheme(const QString& address) {
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 2) return false;
    if (!address.at(0).isLetter()) return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = address.at(i);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
              c == QLatin1Char('.'))) {
            return false;
        }
    }
    return true;
}

// The address the desktop is asked to open. An address without a scheme,
// such as the host part "www.example.org", is taken as a web address over
// https. Nothing when the text is no address.
std::optional<std::string> web_address(const std::string& address) {
    const QString text = QString::fromStdString(address).trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (has_scheme(text)) {
        if (!QUrl(text, QUrl::StrictMode).isValid()) return std::nullopt;
        return text.toStdString();
    }
    const QString guessed = QStringLiteral("https://") + text;
    const QUrl url(guessed, QUrl::StrictMode);
    // A host needs a dot; a bare word is a missing file, not a site.
    if (!url.isValid() || !url.host().contains(QLatin1Char('.'))) return std::nullopt;
    return guessed.toStdString();
}

// Hands a request to the sink, or to the desktop when none is installed.
bool perform(const ShellRequest& request) {
    if (shell_sink()) {
        shell_sink()(request);
        return true;
    }
    QStringList args;
    for (const std::string& arg : request.args) args << QString::fromStdString(arg);
    switch (request.kind) {
        case ShellRequest::Kind::OpenAddress:
            return QDesktopServices::openUrl(
                QUrl(QString::fromStdString(request.target), QUrl::StrictMode));
        case ShellRequest::Kind::StartProcess:
            return QProcess::startDetached(QString::fromStdString(request.target), args,
                                           QString::fromStdString(request.working_directory));
    }
    return false;
}

std::string current_directory() { return QDir::currentPath().toStdString(); }

std::vector<std::string> to_strings(const QStringList& list) {
    std::vector<std::string> result;
    for (const QString& item : list) result.push_back(item.toStdString());
    return result;
}

}  // namespace

Instance GETINSTANCE() { return reinterpret_cast<Instance>(&module_anchor); }

std::string GETMODULEFILENAME(Instance instance) {
    if (instance != GETINSTANCE()) return {};
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationFilePath().toStdString();
    }
    // Before the application object exists the kernel still knows the file.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

std::string CFILENOEXT(std::string_view path) {
    const std::size_t slash = last_separator(path);
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    return text::upper(name);
}

std::string CFILEPATH(std::string_view path) {
    const std::size_t slash = last_separator(path);
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash + 1));
}

void set_shell_sink(ShellSink sink) { shell_sink() = std::move(sink); }

int WINEXEC(const std::string& command_line, int /*show*/) {
    ShellRequest request;
    request.command_line = command_line;
    const std::string_view line = command_line;
    if (line.size() >= kUrlHandlerPrefix.size() &&
        text::equal_ignoring_case(line.substr(0, kUrlHandlerPrefix.size()), kUrlHandlerPrefix)) {
        const std::optional<std::string> address =
            web_address(command_line.substr(kUrlHandlerPrefix.size()));
        if (!address) return kFileNotFound;
        request.kind = ShellRequest::Kind::OpenAddress;
        request.target = *address;
        return perform(request) ? kStarted : kFileNotFound;
    }
    // Words split on blanks (double quotes keep blanks inside a word); the
    // program gets them as its arguments, no command interpreter reads them.
    QStringList words = QProcess::splitCommand(QString::fromStdString(command_line));
    if (words.isEmpty()) return kFileNotFound;
    request.kind = ShellRequest::Kind::StartProcess;
    request.target = words.takeFirst().toStdString();
    request.args = to_strings(words);
    request.working_directory = current_directory();
    return perform(request) ? kStarted : kFileNotFound;
}

int SHELLEXECUTE(const void* /*window*/, const std::string& verb, const std::string& file,
                 const std::string& parameters, const std::string& directory, int /*show*/) {
    if (!verb.empty() && !text::equal_ignoring_case(verb, "open")) return kNoAssociation;
    if (file.empty()) return kFileNotFound;

    const std::string work_dir = directory.empty() ? current_directory() : directory;
    const QFileInfo info(QDir(QString::fromStdString(work_dir)), QString::fromStdString(file));
    ShellRequest request;
    if (info.isFile() && info.isExecutable()) {
        request.kind = ShellRequest::Kind::StartProcess;
        request.target = info.absoluteFilePath().toStdString();
        request.args = to_strings(QProcess::splitCommand(QString::fromStdString(parameters)));
        request.working_directory = work_dir;
        return perform(request) ? kStarted : kFileNotFound;
    }
    if (info.exists()) {
        // A document: the desktop opens it with the viewer it associates.
        request.kind = ShellRequest::Kind::OpenAddress;
        request.target = QUrl::fromLocalFile(info.absoluteFilePath()).toString().toStdString();
        return perform(request) ? kStarted : kNoAssociation;
    }
    const std::optional<std::string> address = web_address(file);
    if (!address) return kFileNotFound;
    request.kind = ShellRequest::Kind::OpenAddress;
    request.target = *address;
    return perform(request) ? kStarted : kNoAssociation;
}

}  // namespace kit
