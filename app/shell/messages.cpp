#include "shell/messages.hpp"

#include <QTextStream>

namespace soral {
namespace {

class StderrSink final : public MessageSink {
public:
    void message(const QString& title, const QString& text) override
    {
        QTextStream(stderr) << title << ": " << text << '\n';
    }
    bool ask(const QString& title, const QString& text) override
    {
        message(title, text);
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

MessageSink& messages() { return installed ? *installed : fallback(); }
void set_messages(MessageSink* sink) { installed = sink; }

}  // namespace soral
