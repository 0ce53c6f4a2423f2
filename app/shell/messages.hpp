// Messages to the user go through one sink, so the shell's logic stays free
// of widgets and tests can capture what the user would be told.
#pragma once

#include <QString>

namespace soral {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal message with an OK button; returns when the user has read it.
    virtual void message(const QString& title, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& title, const QString& text) = 0;
};

// The sink in force: the one last installed, else one that writes to the
// standard error stream and answers No.
MessageSink& messages();
void set_messages(MessageSink* sink);  // nullptr restores the default

}  // namespace soral
