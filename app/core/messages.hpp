// Messages to the user go through one sink, so the shell's logic stays free
// of widgets and tests can capture what the user would be told.
#pragma once

#include <QString>
#include <vector>

namespace soral {

// What a message is, stated where it is raised: it decides the icon, in
// every language.
enum class MessageKind { error, warning, information };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal message with an OK button; returns when the user has read it.
    // Without a kind, a title the program uses for its errors or warnings
    // (see `kind_of_title`) gives that kind, any other title information.
    virtual void message(const QString& title, const QString& text) = 0;
    // A message of a stated kind. Sinks that show the kind override
    // `message_of_kind`; the default passes it on without the kind.
    void message(MessageKind kind, const QString& title, const QString& text) { message_of_kind(kind, title, text); }
    virtual void message_of_kind(MessageKind kind, const QString& title, const QString& text);
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& title, const QString& text) = 0;
};

// The kind of a message raised without one, from its title: the fixed error
// titles and the library's error titles of any language are errors, the
// warning title of any language and the library's warning titles are
// warnings, anything else is information.
MessageKind kind_of_title(const QString& title);

// Keeps the messages of a long run (a selection over many series) instead
// of showing each as it comes; the window shows them together afterwards.
// Questions go to `inner`.
class CollectedMessages : public MessageSink {
public:
    explicit CollectedMessages(MessageSink& inner) : inner_(inner) {}
    struct Item {
        MessageKind kind;
        QString title;
        QString text;
    };
    void message(const QString& title, const QString& text) override
    {
        message_of_kind(kind_of_title(title), title, text);
    }
    void message_of_kind(MessageKind kind, const QString& title, const QString& text) override
    {
        items.push_back({kind, title, text});
    }
    bool ask(const QString& title, const QString& text) override { return inner_.ask(title, text); }
    std::vector<Item> items;

private:
    MessageSink& inner_;
};

// One text of the collected messages, errors first, then warnings and other
// notes, each group under its title once, one line a message, after `intro`.
QString summary_text(const std::vector<CollectedMessages::Item>& items, const QString& intro);
// The kind of the summary: the gravest of its messages.
MessageKind summary_kind(const std::vector<CollectedMessages::Item>& items);

// The sink in force: the one last installed, else one that writes to the
// standard error stream and answers No.
MessageSink& messages();
void set_messages(MessageSink* sink);  // nullptr restores the default

}  // namespace soral
