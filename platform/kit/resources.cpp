// SPDX-License-Identifier: MIT
#include "platform/kit/resources.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <utility>

#include "platform/kit/rc/parser.h"

namespace kit {

namespace {

// A null pointer means the script names no such resource and maps to the empty string, which the
// loaders below take as "not found".
std::string embedded_path(const FileResource* r) {
    return r ? ":/resources/" + r->file : std::string();
}

}  // namespace

// The lambda runs once, on the first call, under C++'s thread-safe static initialisation; a
// missing or unparsable script is reported by one warning and leaves an empty script for every
// later lookup.
const ResourceScript& program_resources() {
    static const ResourceScript script = [] {
        QFile file(QStringLiteral(":/resources/felimetro.rc"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("kit: the resource script :/resources/felimetro.rc is missing");
            return ResourceScript{};
        }
        QByteArray bytes = file.readAll();
        ParseResult parsed = parse_resource_script(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (!parsed.script) {
            qWarning("kit: felimetro.rc line %d: %s", parsed.line, parsed.error.c_str());
            return ResourceScript{};
        }
        return *std::move(parsed.script);
    }();
    return script;
}

std::string icon_path(std::string_view name) {
    return embedded_path(program_resources().icon(name));
}

std::string bitmap_path(std::string_view name) {
    return embedded_path(program_resources().bitmap(name));
}

QIcon load_icon(std::string_view name) {
    const std::string path = icon_path(name);
    if (path.empty()) return QIcon();
    QIcon icon(QString::fromStdString(path));
    // A path the script names whose image is absent gives an icon with no sizes; it is replaced by
    // a default-constructed QIcon.
    if (icon.availableSizes().isEmpty()) return QIcon();
    return icon;
}

QPixmap load_bitmap(std::string_view name) {
    const std::string path = bitmap_path(name);
    if (path.empty()) return QPixmap();
    return QPixmap(QString::fromStdString(path));
}

}  // namespace kit
