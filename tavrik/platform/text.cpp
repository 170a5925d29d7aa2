#include "tavrik/platform/text.h"

// Qt
#include <QTextBoundaryFinder>

namespace tavrik {

QString limitCharacters(const QString& text, int limit) {
    if (limit <= 0) return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == limit) return text.left(finder.position());
    }
    return text;
}

} // namespace tavrik
