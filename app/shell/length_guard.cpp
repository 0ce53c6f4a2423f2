#include "shell/length_guard.hpp"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolTip>
#include <functional>

#include "core/work_texts.hpp"

namespace soral {

namespace {

// Watches one field: keeps its counter up to date and placed, and tells the
// user when the field refuses more.
class LengthGuard : public QObject {
public:
    LengthGuard(QWidget* field, QWidget* host, int max, QString reason)
        : QObject(field), field_(field), host_(host), max_(max), reason_(std::move(reason))
    {
        counter_ = new QLabel(host_);
        counter_->setObjectName(QStringLiteral("length_counter"));
        counter_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont small = counter_->font();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
        counter_->setFont(small);
        counter_->setToolTip(length_message(max_, reason_));
        field_->installEventFilter(this);
        host_->installEventFilter(this);
    }

    void update(int length)
    {
        counter_->setText(QStringLiteral("%1/%2").arg(length).arg(max_));
        counter_->setVisible(length * 4 >= max_ * 3);
        counter_->setStyleSheet(length >= max_ ? QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;")
                                               : QStringLiteral("color: rgb(110, 110, 110);"));
        counter_->adjustSize();
        place();
    }

    void refuse()
    {
        QApplication::beep();
        QToolTip::showText(field_->mapToGlobal(QPoint(0, field_->height())), length_message(max_, reason_), field_);
    }

    std::function<int()> length;      // the field's text length
    std::function<int()> selected;    // characters selected (replaced by what is typed)
    QLabel* counter() const { return counter_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place();
        if (watched == field_ && event->type() == QEvent::KeyPress && length) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                                   !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            const bool paste = key->matches(QKeySequence::Paste);
            const int room = max_ - length() + (selected ? selected() : 0);
            if ((printable && room <= 0) ||
                (paste && QApplication::clipboard()->text().size() > room)) {
                refuse();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QRect r = host_->rect();
        counter_->move(r.right() - counter_->width() - 4, r.bottom() - counter_->height() - 2);
        counter_->raise();
    }

    QWidget* field_;
    QWidget* host_;
    QLabel* counter_ = nullptr;
    int max_;
    QString reason_;
};

}  // namespace

QString length_message(int max, const QString& reason)
{
    return work_text(WorkText::limit_reached).arg(max).arg(reason);
}

QLabel* guard_length(QLineEdit* edit, int max, const QString& reason)
{
    edit->setMaxLength(max);
    auto* guard = new LengthGuard(edit, edit, max, reason);
    guard->length = [edit] { return static_cast<int>(edit->text().size()); };
    guard->selected = [edit] { return static_cast<int>(edit->selectedText().size()); };
    // Room for the counter at the right, so that it never covers the text.
    const int room = edit->fontMetrics().horizontalAdvance(QStringLiteral("000/000")) + 6;
    edit->setTextMargins(0, 0, room, 0);
    QObject::connect(edit, &QLineEdit::textChanged, guard,
                     [guard](const QString& text) { guard->update(static_cast<int>(text.size())); });
    guard->update(static_cast<int>(edit->text().size()));
    return guard->counter();
}

QLabel* guard_length(QPlainTextEdit* edit, int max, const QString& reason)
{
    auto* guard = new LengthGuard(edit, edit->viewport(), max, reason);
    guard->length = [edit] { return static_cast<int>(edit->toPlainText().size()); };
    guard->selected = [edit] { return static_cast<int>(edit->textCursor().selectedText().size()); };
    QObject::connect(edit, &QPlainTextEdit::textChanged, guard, [edit, guard, max] {
        const QString text = edit->toPlainText();
        if (text.size() > max) {
            // What went past the limit (a paste, a drop) is taken back, and the user told.
            QTextCursor c = edit->textCursor();
            const int position = std::min(c.position(), max);
            edit->setPlainText(text.left(max));
            c = edit->textCursor();
            c.setPosition(position);
            edit->setTextCursor(c);
            guard->refuse();
            return;
        }
        guard->update(static_cast<int>(text.size()));
    });
    guard->update(static_cast<int>(edit->toPlainText().size()));
    return guard->counter();
}

}  // namespace soral
