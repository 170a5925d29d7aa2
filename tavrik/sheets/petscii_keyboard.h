#pragma once

// project
#include "ostrel/types.h"

// Qt
#include <QWidget>

// std
#include <vector>

class QToolButton;

namespace tavrik {

/// Every character a name can hold, one key each, drawn in the chosen character set in
/// the listing's colours, its code in the tooltip. A key inserts its character; typed
/// into a name, the character is stored as that code or another that looks the same.
/// Where a name may hold control codes, keys for reverse on and off and the 16 colours
/// follow; each inserts its code as art text writes it ("{$12}").
class PETSCIIKeyboard : public QWidget {
    Q_OBJECT

public:
    enum class Keys { characters, charactersAndControlCodes };

    PETSCIIKeyboard(bool lowercase, Keys keys = Keys::characters, QWidget* parent = nullptr);

    /// The name byte each key stands for, in the keys' order.
    [[nodiscard]] const std::vector<ostrel::Byte>& codes() const { return codes_; }
    [[nodiscard]] QToolButton* key(std::size_t index) const { return keys_.at(index); }
    /// The name of a colour of the palette (0 black to 15 light grey), as its key says it.
    [[nodiscard]] static QString colourName(int colour);

Q_SIGNALS:
    /// The key's character, as text to insert at the cursor.
    void typed(const QString& character);

private:
    std::vector<ostrel::Byte> codes_;
    std::vector<QToolButton*> keys_;
};

} // namespace tavrik
