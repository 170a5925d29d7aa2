#pragma once

// project
#include "ostrel/disk_error.h"
#include "ostrel/file_kinds.h"
#include "ostrel/message.h"

// Qt
#include <QString>

namespace tavrik::EngineTexts {

/// The engine's message in the user's language: its identity's text with its arguments.
/// Without a catalogue it reads exactly as ostrel::englishText() does.
[[nodiscard]] QString text(const ostrel::Message& message);

/// The error's description in the user's language; a text the engine gives no identity
/// yet stays as the engine words it.
[[nodiscard]] QString errorText(const ostrel::DiskError& error);

/// What a file was recognised as, in the user's language: ostrel::FileKinds::description's
/// words, "BASIC program", "2 sprites", "SID tune “TITLE” by AUTHOR".
[[nodiscard]] QString kindText(const ostrel::FileKinds::Recognition& recognition);

} // namespace tavrik::EngineTexts
