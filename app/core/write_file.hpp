// The program's files written whole or not at all: a temporary file beside
// the target, every write and the flush checked, then renamed over it; a
// symbolic link is replaced, not written through; folders, devices and
// read-only files are refused; an existing file keeps its permissions. The
// rule in full: files/whole_file.hpp (the same code the tools use).
#pragma once

#include <QByteArrayView>
#include <QString>

namespace soral {

// Writes `bytes` as the whole of `path`. Empty on success, else the reason
// (the old file, if any, is then unchanged).
[[nodiscard]] QString write_whole_file(const QString& path, QByteArrayView bytes);

// Why `path` could not be written, checked before any work; empty when it can.
QString unwritable_reason(const QString& path);

}  // namespace soral
