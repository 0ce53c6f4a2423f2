// What the benchmarks of the desktop program's windows share: a message sink
// that only counts, and the program's state as it is after start-up on the
// sample catalogue of the build tree (English texts, default duty).
#pragma once

#include <QDir>
#include <QString>

#include "shell/global.hpp"
#include "shell/messages.hpp"
#include "shell/testi.hpp"

namespace bench {

class CountingSink : public soral::MessageSink {
public:
    int count = 0;
    void message(const QString&, const QString&) override { ++count; }
    bool ask(const QString&, const QString&) override { return false; }
};

// Call after the QApplication exists.
inline void start_program(const QString& run_dir, CountingSink& sink)
{
    QDir::setCurrent(run_dir);
    soral::Global& g = soral::g();
    g.start_dir = QDir::currentPath();
    g.data_dir = soral::data_dir_of(g.start_dir);
    g.duty_defaults = soral::default_duty();
    soral::load_builtin(2);
    soral::set_messages(&sink);
}

}  // namespace bench
