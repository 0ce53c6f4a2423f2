// A text field that holds a limited number of characters says so: a
// counter at its right edge once it is three quarters full (red at the
// limit), and a beep with a tooltip that gives the reason when typing or
// pasting would go past it. Nothing typed disappears unseen.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace soral {

// Sets the field's maximum length and shows it as described; `reason` says
// why (which record or printout holds no more). Returns the counter label.
QLabel* guard_length(QLineEdit* edit, int max, const QString& reason);
QLabel* guard_length(QPlainTextEdit* edit, int max, const QString& reason);

// The message of a refused character: "At most 80 characters: ...".
QString length_message(int max, const QString& reason);

}  // namespace soral
