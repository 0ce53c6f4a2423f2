// What the benchmarks of the desktop program's windows share: a message sink
// that only counts, and the program's state as it is after start-up on the
// sample catalogue of the build tree (English texts, default duty).
#pragma once

#include <QDir>
#include <QString>

#include "core/headless.hpp"
#include "core/messages.hpp"

namespace bench {

class CountingSink : public soral::MessageSink {
public:
    int count = 0;
    void message(const QString&, const QString&) override { ++count; }
    bool ask(const QString&, const QString&) override { return false; }
};

// The program's headless start in `run_dir`, English and metric whatever
// a settings file there says. Call after the QApplication exists.
inline bool start_program(const QString& run_dir, CountingSink& sink)
{
    QDir::setCurrent(run_dir);
    soral::set_messages(&sink);
    soral::HeadlessOptions options;
    options.start_dir = run_dir;
    options.language = 2;
    options.measure_system = 0;
    return soral::start_headless(options).ok();
}

}  // namespace bench
