#pragma once

class QLineEdit;

namespace tavrik {

/// Keeps `field` to its first `limit` user-perceived characters whenever its text changes,
/// by typing or by pasting.
void limitField(QLineEdit* field, int limit);

} // namespace tavrik
