// What the commands that compute through the program core share: its
// headless start on the data folder the tool works on, with the library this
// tool is linked with, and the messages the program would show in boxes
// kept to be said on the error stream.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.hpp"

namespace talvero::cli {

class CollectedMessages : public soral::MessageSink {
public:
    std::vector<std::string> said;
    void message(const QString& title, const QString& text) override;
    bool ask(const QString&, const QString&) override { return false; }
    std::string joined() const;
};

// Installs the sink for the run and restores the default one afterwards.
struct SinkScope {
    explicit SinkScope(soral::MessageSink* sink) { soral::set_messages(sink); }
    ~SinkScope() { soral::set_messages(nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

// Starts the program core where the program would start: the folder the
// tool was started in, or the folder holding the one --data-dir names (the
// tool then works beside a link to it), with tal_def.ini read from there
// (never written). `language` 1..6 and `system` (0 metric, 1 U.S.
// customary) replace the settings'. Throws UsageError or Failure with the
// reason; what is worth saying on success goes into `sink.said`.
void start_program(const std::optional<int>& language, const std::optional<int>& system, CollectedMessages& sink);

}  // namespace talvero::cli
