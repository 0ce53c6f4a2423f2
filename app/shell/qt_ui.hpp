// The Qt forms of the message sink and of the start-up questions.
#pragma once

#include <memory>

#include "core/startup.hpp"

#include <QMessageBox>

class QWidget;

namespace soral {

class QtMessages : public StartupUi {
public:
    void message(const QString& title, const QString& text) override;
    void message_of_kind(MessageKind kind, const QString& title, const QString& text) override;
    bool ask(const QString& title, const QString& text) override;
    int ask_language(int current, bool custom_available) override;
    void ask_user_data(UserSettings& settings) override;
    int ask_default_units() override;
    void begin_busy() override;
    void end_busy() override;

private:
    std::unique_ptr<QWidget> busy_;
};

// The box a message of `kind` is shown in: its icon says the kind.
QMessageBox::Icon message_icon(MessageKind kind);
std::unique_ptr<QMessageBox> message_box(MessageKind kind, const QString& title, const QString& text,
                                         QWidget* parent = nullptr);

// "Arial" and "Times New Roman" are drawn with their metric-compatible
// Liberation fonts.
void install_font_substitutes();

}  // namespace soral
