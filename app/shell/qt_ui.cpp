#include "shell/qt_ui.hpp"

#include <QApplication>
#include <QFont>
#include <QMessageBox>

#include "shell/dialogs.hpp"
#include "core/global.hpp"

namespace soral {

QMessageBox::Icon message_icon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::error: return QMessageBox::Critical;
    case MessageKind::warning: return QMessageBox::Warning;
    case MessageKind::information: break;
    }
    return QMessageBox::Information;
}

std::unique_ptr<QMessageBox> message_box(MessageKind kind, const QString& title, const QString& text, QWidget* parent)
{
    return std::make_unique<QMessageBox>(message_icon(kind), title, text, QMessageBox::Ok, parent);
}

void QtMessages::message(const QString& title, const QString& text)
{
    message_of_kind(kind_of_title(title), title, text);
}

void QtMessages::message_of_kind(MessageKind kind, const QString& title, const QString& text)
{
    message_box(kind, title, text, QApplication::activeWindow())->exec();
}

bool QtMessages::ask(const QString& title, const QString& text)
{
    return QMessageBox::question(QApplication::activeWindow(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

int QtMessages::ask_language(int current, bool custom_available)
{
    frmLanguage dialog(current, custom_available);
    centre_window(&dialog);
    dialog.exec();
    return dialog.language();
}

void QtMessages::ask_user_data(UserSettings& settings)
{
    frmUserData dialog(settings);
    centre_window(&dialog);
    if (dialog.exec() == QDialog::Accepted) dialog.store(settings);
}

int QtMessages::ask_default_units()
{
    frmUnitsData dialog;
    centre_window(&dialog);
    dialog.exec();
    return dialog.measure_system();
}

void QtMessages::begin_busy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = std::make_unique<InstallWait>();
    busy_->show();
}

void QtMessages::end_busy()
{
    busy_.reset();
    QApplication::restoreOverrideCursor();
}

void install_font_substitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

}  // namespace soral
