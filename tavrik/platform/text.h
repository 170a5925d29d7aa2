#pragma once

// project
#include "ostrel/petscii.h"
#include "ostrel/types.h"

// Qt
#include <QFile>
#include <QString>

// std
#include <string>

namespace tavrik {

/// The engine speaks UTF-8; the application speaks QString.
[[nodiscard]] inline QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] inline std::string toUtf8(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

/// hostio speaks paths in the file system's own encoding.
[[nodiscard]] inline std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

[[nodiscard]] inline QString fromNativePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

[[nodiscard]] inline QString petsciiText(ostrel::ByteView bytes, bool lowercase) {
    return fromUtf8(ostrel::PETSCII::display(bytes, lowercase));
}

[[nodiscard]] inline ostrel::Bytes petsciiBytes(const QString& text, int maxLength, bool lowercase) {
    return ostrel::PETSCII::encode(toUtf8(text), maxLength, lowercase);
}

/// The first `limit` user-perceived characters of `text`.
[[nodiscard]] QString limitCharacters(const QString& text, int limit);

} // namespace tavrik
