// Windows-1252 text, the 8-bit code page of every file and record shared with
// the library and with settings written on Windows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace soral {

// Every byte maps to one character; the five bytes Windows-1252 leaves
// undefined map to the control characters of the same value, so that any
// file read and written back keeps its bytes.
QString from_ansi(QByteArrayView bytes);

// One byte per character; a character the code page lacks becomes '?'.
QByteArray to_ansi(const QString& text);

// `text` in Windows-1252, blank-padded or cut to exactly `size` bytes.
QByteArray ansi_field(const QString& text, int size);

}  // namespace soral
