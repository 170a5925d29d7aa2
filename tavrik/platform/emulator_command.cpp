#include "tavrik/platform/emulator_command.h"

namespace tavrik::EmulatorCommand {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

} // namespace

std::optional<QStringList> split(const QString& line) {
    QStringList words;
    QString word;
    // A word begins at its first character, quotes included: "" is an empty word.
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (isBlank(c)) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
            continue;
        }
        const bool wasInWord = inWord;
        inWord = true;
        if (c == QLatin1Char('\'')) {
            const qsizetype close = line.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0) return std::nullopt;
            word += line.mid(i + 1, close - i - 1);
            i = close;
        } else if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i >= line.size()) return std::nullopt;
                const QChar inner = line[i];
                if (inner == QLatin1Char('"')) break;
                if (inner == QLatin1Char('\\') && i + 1 < line.size() &&
                    QStringLiteral("$`\"\\\n").contains(line[i + 1])) {
                    ++i;
                    if (line[i] != QLatin1Char('\n')) word += line[i];
                    continue;
                }
                word += inner;
            }
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= line.size()) return std::nullopt;
            ++i;
            // A backslash before a newline joins the lines.
            if (line[i] == QLatin1Char('\n')) {
                inWord = wasInWord;
                continue;
            }
            word += line[i];
        } else {
            word += c;
        }
    }
    if (inWord) words << word;
    return words;
}

std::optional<QStringList> arguments(const QString& line, const QString& image, const QString& file) {
    std::optional<QStringList> words = split(line);
    if (!words || words->isEmpty()) return std::nullopt;
    static const QString imageMark = QStringLiteral("{image}");
    static const QString fileMark = QStringLiteral("{file}");
    bool namesImage = false;
    for (QString& word : *words) {
        // One pass from left to right, so a name that itself reads "{file}" stays as it is.
        QString replaced;
        for (qsizetype i = 0; i < word.size();) {
            if (word.mid(i, imageMark.size()) == imageMark) {
                replaced += image;
                i += imageMark.size();
                namesImage = true;
            } else if (word.mid(i, fileMark.size()) == fileMark) {
                replaced += file;
                i += fileMark.size();
            } else {
                replaced += word[i++];
            }
        }
        word = replaced;
    }
    if (!namesImage) *words << image;
    return words;
}

QString fileName(const ostrel::Bytes& name) {
    QString text;
    for (const std::uint8_t byte : name) {
        if (byte >= 0x41 && byte <= 0x5A)
            text += QLatin1Char(static_cast<char>(byte - 0x41 + 'a'));
        else if ((byte >= 0x61 && byte <= 0x7A) || (byte >= 0xC1 && byte <= 0xDA))
            text += QLatin1Char(static_cast<char>((byte & 0x1F) - 1 + 'A'));
        else if ((byte >= 0x20 && byte <= 0x40) || byte == 0x5B || byte == 0x5D)
            text += QLatin1Char(static_cast<char>(byte));
        else
            text += QLatin1Char('?');
    }
    return text;
}

} // namespace tavrik::EmulatorCommand
