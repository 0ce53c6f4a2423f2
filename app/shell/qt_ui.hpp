// The Qt forms of the message sink and of the start-up questions.
#pragma once

#include <memory>

#include "shell/startup.hpp"

class QWidget;

namespace soral {

class QtMessages : public StartupUi {
public:
    void message(const QString& title, const QString& text) override;
    bool ask(const QString& title, const QString& text) override;
    int ask_language(int current, bool custom_available) override;
    void ask_user_data(UserSettings& settings) override;
    int ask_default_units() override;
    void begin_busy() override;
    void end_busy() override;

private:
    std::unique_ptr<QWidget> busy_;
};

// "Arial" and "Times New Roman" are drawn with their metric-compatible
// Liberation fonts.
void install_font_substitutes();

}  // namespace soral
