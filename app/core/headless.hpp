// The program's state without windows, for the command-line tool, the
// benchmarks, the tests and a server: the settings file read (never
// written, no first-run questions), the label tables of the language, the
// unit system, the product tables and the default duty, exactly as the
// program's start-up leaves them. Nothing else starts the core.
#pragma once

#include <QString>
#include <optional>

#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"

namespace soral {

// The library reads the data folder TALVERO_IT of the current directory on
// every call, as the program does: a caller starts in `start_dir` (or in a
// folder holding a link named TALVERO_IT to `data_dir`).
struct HeadlessOptions {
    QString start_dir;  // where tal_def.ini and tal_lang.ini are looked for
    QString data_dir;   // the data folder; empty: TALVERO_IT (any case) in start_dir
    std::optional<int> language;        // 1..6; default: the settings' language, else English
    std::optional<int> measure_system;  // 0 metric, 1 U.S. customary, with its default units;
                                        // default: the settings', else metric
    std::optional<Separators> separators;  // default: the user's locale's
    // The library to call instead of loading libtalvero by name (a caller
    // linked with it); empty: the bridge loads it at its first call.
    std::optional<EngineApi> library;
    // What the start-up would tell the user; default: the sink in force.
    MessageSink* sink = nullptr;
};

struct HeadlessStart {
    enum class Status {
        ok,
        no_data_folder,  // the data folder does not exist
        no_custom_file,  // language 6 asked for without tal_lang.ini
        no_texts,        // the custom language file cannot be read
        no_products,     // the product code list or a product description file cannot be read
    };
    Status status = Status::ok;
    QString error;  // why not, for the user
    // tal_def.ini is there but cannot be read: the defaults are in force,
    // without the user data (worth saying on success too).
    bool settings_unreadable = false;
    bool ok() const { return status == Status::ok; }
};

HeadlessStart start_headless(const HeadlessOptions& options);

}  // namespace soral
