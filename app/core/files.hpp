// Finding the program's files. Data copied from Windows keeps its mixed case
// ("Talvero_it", "TAL_INI.INI", "tal_ini.ini"), so every name is matched
// exactly first and then without regard to case, one path component at a time.
#pragma once

#include <QString>

namespace soral {

// The existing entry `relative` ("Info/index.html") below `dir`; empty when
// there is none. Components "." and ".." and empty ones are refused, so a
// name can never leave `dir`.
QString find_path(const QString& dir, const QString& relative);

// find_path, or dir + "/" + relative when nothing exists yet (the name a new
// file gets).
QString path_or_new(const QString& dir, const QString& relative);

}  // namespace soral
