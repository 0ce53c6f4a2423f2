/*
 * Holds the process-wide message sink and its fallback, and classifies and summarises messages.
 * messages() returns the sink last set with set_messages. When none is set, it returns a static
 * sink that writes "kind: title: text" lines to standard error and answers every question with No.
 * kind_of_title infers a kind from fixed titles, the localised title tables and English words.
 * summary_text and summary_kind condense collected items.
 */
#include "core/messages.hpp"

#include <QStringList>

#include <QTextStream>

#include "core/global.hpp"
#include "core/testi.hpp"

namespace soral {
namespace {

const char* kind_name(MessageKind kind)
{
    switch (kind) {
    case MessageKind::error: return "error";
    case MessageKind::warning: return "warning";
    case MessageKind::information: break;
    }
    return "information";
}

class StderrSink final : public MessageSink {
public:
    void message(const QString& title, const QString& text) override
    {
        message_of_kind(kind_of_title(title), title, text);
    }
    void message_of_kind(MessageKind kind, const QString& title, const QString& text) override
    {
        QTextStream(stderr) << kind_name(kind) << ": " << title << ": " << text << '\n';
    }
    bool ask(const QString& title, const QString& text) override
    {
        message_of_kind(MessageKind::information, title, text);
        // With nobody to answer, each question is printed and then declined.
        return false;
    }
};

StderrSink& fallback()
{
    static StderrSink sink;
    return sink;
}

MessageSink* installed = nullptr;

}  // namespace

// The base version drops the kind, so a sink that overrides only message(title, text) gets its
// kind again from the title.
void MessageSink::message_of_kind(MessageKind, const QString& title, const QString& text) { message(title, text); }

MessageKind kind_of_title(const QString& title)
{
    if (title.isEmpty()) return MessageKind::information;
    // The fixed titles are checked before the localised tables, and an empty title is always
    // information.
    if (title == kErrorTitle || title == kFatalTitle || title == QLatin1String("FATAL ERROR!")) {
        return MessageKind::error;
    }
    if (title == txt(Txt::warning) || title == txt(Txt::dll_titles, 5)) return MessageKind::warning;
    // Library titles 1 to 4 are errors; title 5 was taken as a warning above.
    for (int k = 1; k <= 4; ++k) {
        if (title == txt(Txt::dll_titles, k)) return MessageKind::error;
    }
    // Titles written in English elsewhere in the program.
    if (title.contains(QLatin1String("ERROR"), Qt::CaseInsensitive)) return MessageKind::error;
    if (title.contains(QLatin1String("WARNING"), Qt::CaseInsensitive)) return MessageKind::warning;
    return MessageKind::information;
}

MessageSink& messages() { return installed ? *installed : fallback(); }
void set_messages(MessageSink* sink) { installed = sink; }

QString summary_text(const std::vector<CollectedMessages::Item>& items, const QString& intro)
{
    QString text = intro;
    // Groups by kind, then by title in order of first appearance, so each title heads a single
    // block. For example, two errors titled "Error" and one warning give an "Error" block with two
    // bullets, then the warning block.
    for (MessageKind kind : {MessageKind::error, MessageKind::warning, MessageKind::information}) {
        QStringList titles;
        for (const auto& item : items)
            if (item.kind == kind && !titles.contains(item.title)) titles << item.title;
        for (const QString& title : titles) {
            text += QStringLiteral("\n\n") + title;
            for (const auto& item : items)
                if (item.kind == kind && item.title == title) text += QStringLiteral("\n\u2022 ") + item.text.trimmed();
        }
    }
    return text;
}

MessageKind summary_kind(const std::vector<CollectedMessages::Item>& items)
{
    MessageKind worst = MessageKind::information;
    for (const auto& item : items) {
        // Error is the gravest kind, so the scan stops at the first one.
        if (item.kind == MessageKind::error) return MessageKind::error;
        if (item.kind == MessageKind::warning) worst = MessageKind::warning;
    }
    return worst;
}

}  // namespace soral
