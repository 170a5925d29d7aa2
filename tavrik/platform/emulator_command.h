#pragma once

// project
#include "ostrel/types.h"

// Qt
#include <QString>
#include <QStringList>

// std
#include <optional>

namespace tavrik::EmulatorCommand {

/// The words of `line` as a POSIX shell splits them, with no expansion: blanks part words;
/// '…' keeps everything; "…" keeps everything but a backslash before $ ` " \ or a newline;
/// outside quotes a backslash keeps the next character. Nothing when a quote is left open
/// or the line ends in a lone backslash.
[[nodiscard]] std::optional<QStringList> split(const QString& line);

/// The program and its arguments for `line`: in every word, each {image} becomes `image` and
/// each {file} becomes `file`, inside the word and never split again, so a name with blanks
/// or a ; stays one argument. When no word names {image}, the image comes last. Nothing when
/// the line cannot be split or holds no word.
[[nodiscard]] std::optional<QStringList> arguments(const QString& line, const QString& image, const QString& file);

/// A stored file name as plain text an emulator's loader can be told: the letters as the
/// lower-case character set reads them (unshifted letters as a–z, shifted ones as A–Z),
/// digits, blanks and punctuation as themselves, and "?", which the drive reads as any one
/// character, for each byte that has no such character.
[[nodiscard]] QString fileName(const ostrel::Bytes& name);

} // namespace tavrik::EmulatorCommand
