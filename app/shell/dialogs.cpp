/*
 * Builds the shell's small windows and the helpers they share: a fan picture drawn with QPainter,
 * centring on the primary screen, and the choice of a chart export file. Each dialog fills its
 * controls from the values passed in at construction; after exec() the caller reads the result
 * back through language(), store() or measure_system(). frmAbout loads the archive versions each
 * time it is shown and clears them in done(), so each opening shows the versions for the language
 * then in force.
 */
#include "shell/dialogs.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "core/ui_texts.hpp"
#include "shell/screen_fit.hpp"
#include "core/job.hpp"
#include "core/work_texts.hpp"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace soral {

// Every measure scales with size: the housing radius is 0.46 of it, and there are seven blades and
// a hub a fifth of the radius. For size 128, r is about 58.9 and each blade turns 360/7, about
// 51.4 degrees, from the last.
QPixmap fan_picture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size * 0.46;
    QRadialGradient housing(c, r);
    housing.setColorAt(0, QColor(236, 241, 247));
    housing.setColorAt(1, QColor(176, 190, 206));
    p.setPen(QPen(QColor(60, 80, 105), size / 40.0));
    p.setBrush(housing);
    p.drawEllipse(c, r, r);
    // With the origin at the centre, blade coordinates are relative to it and each rotate() pivots
    // there.
    p.translate(c);
    for (int i = 0; i < 7; ++i) {
        QPainterPath blade;
        blade.moveTo(0, -r * 0.16);
        blade.cubicTo(r * 0.35, -r * 0.35, r * 0.55, -r * 0.15, r * 0.82, r * 0.05);
        blade.cubicTo(r * 0.55, r * 0.10, r * 0.30, r * 0.05, 0, r * 0.16);
        p.setPen(QPen(QColor(20, 60, 110), size / 120.0));
        p.setBrush(QColor(38, 96, 160));
        p.drawPath(blade);
        // Rotations add up: after seven of them the frame is back where it started, which leaves
        // the hub drawn at the centre.
        p.rotate(360.0 / 7);
    }
    p.setBrush(QColor(225, 230, 236));
    p.setPen(QPen(QColor(60, 80, 105), size / 60.0));
    p.drawEllipse(QPointF(0, 0), r * 0.2, r * 0.2);
    return pm;
}

void centre_window(QWidget* w)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps its size and place.
    if (!screen) return;
    // A dialog not yet shown has no size of its own until its layout runs:
    // the size it asks for, within the screen (adjustSize() would stop at
    // two thirds of it).
    if (!w->testAttribute(Qt::WA_Resized))
        w->resize(w->sizeHint().expandedTo(w->minimumSizeHint()).boundedTo(available_room(w).size()));
    // frameGeometry includes the title bar and borders, so the whole window is centred within the
    // screen's available area, not only its contents.
    QRect frame = w->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    w->move(frame.topLeft());
}

int open_centred(QWidget* w, bool modal)
{
    centre_window(w);
    // Only a QDialog asked to be modal blocks in exec() and returns its result; a modal plain
    // widget is made application-modal but returns 0 at once.
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && modal) return dialog->exec();
    w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    w->show();
    w->raise();
    w->activateWindow();
    return 0;
}

QString ask_chart_file(QWidget* parent, const QString& base)
{
    QString selected;
    QString file = QFileDialog::getSaveFileName(parent, work_text(WorkText::export_title),
                                                QDir::current().filePath(file_stem(base) + QStringLiteral(".png")),
                                                work_text(WorkText::export_filters), &selected);
    // Cancel gives an empty name.
    if (file.isEmpty()) return {};
    const QString suffix = QFileInfo(file).suffix().toLower();
    // A name with another suffix keeps it and gains the filter's: with "*.svg" in the chosen
    // filter, mid(star + 1, 4) gives ".svg", so "chart.txt" becomes "chart.txt.svg". A filter
    // without "*." gives ".png".
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") && suffix != QLatin1String("csv")) {
        const qsizetype star = selected.indexOf(QStringLiteral("*."));
        file += star >= 0 ? selected.mid(star + 1, 4) : QStringLiteral(".png");
    }
    return file;
}

Splash::Splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(248, 250, 252));
    setPalette(pal);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 32, 24);
    auto* pic = new QLabel;
    pic->setPixmap(fan_picture(128));
    layout->addWidget(pic);
    auto* text = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("TALVERO - ") + kAppTitle);
    QFont big(QStringLiteral("Arial"), 20, QFont::Bold);
    title->setFont(big);
    auto* sub = new QLabel(QStringLiteral("Fan selection program"));
    auto* version = new QLabel(QStringLiteral("Version %1.%2.%3").arg(version_major()).arg(version_minor()).arg(version_revision()));
    version->setObjectName(QStringLiteral("version"));
    text->addStretch();
    text->addWidget(title);
    text->addWidget(sub);
    text->addSpacing(12);
    text->addWidget(version);
    text->addStretch();
    layout->addLayout(text);
    // The size is fixed at the layout's hint, but never smaller than 420 by 180.
    setFixedSize(sizeHint().expandedTo(QSize(420, 180)));
    centre_window(this);
}

InstallWait::InstallWait() : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Installing Archives")));
    auto* bar = new QProgressBar;
    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    bar->setRange(0, 0);
    layout->addWidget(bar);
    resize(320, 90);
    centre_window(this);
}

frmLanguage::frmLanguage(int current, bool custom_available, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLanguage"));
    setWindowTitle(QStringLiteral("Language Selection"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox;
    auto* inner = new QVBoxLayout(box);
    // Button ids 1 to 6 are the language numbers; option(n) reads options_[n - 1].
    auto* group = new QButtonGroup(this);
    static const char* const names[6] = {"   Deutsch", "   English", "   Español", "   Français", "   Italiano",
                                         "   Custom"};
    for (int i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(names[i]));
        group->addButton(option, i + 1);
        inner->addWidget(option);
        options_[static_cast<std::size_t>(i)] = option;
    }
    // Custom can be chosen only when the caller says it is available.
    option(6)->setEnabled(custom_available);
    // A current value outside 1..6 leaves every option unchecked, and language() then gives
    // English.
    if (current >= 1 && current <= 6) option(current)->setChecked(true);
    layout->addWidget(box);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setMinimumWidth(260);
}

int frmLanguage::language() const
{
    for (int i = 1; i <= 6; ++i) {
        if (option(i)->isChecked()) return i;
    }
    // 2 is English, the second name in the list.
    return 2;
}

int frmUserData::max_length(int i)
{
    // Maximum length of each user data field by index; an index outside 0..9 gives 0.
    static const int lengths[10] = {30, 30, 80, 40, 40, 30, 10, 20, 20, 50};
    return i >= 0 && i < 10 ? lengths[i] : 0;
}

frmUserData::frmUserData(const UserSettings& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserData"));
    setWindowTitle(txt(Txt::user_data, -1));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < 10; ++i) {
        // Values are trimmed on loading as well as on storing.
        const QString value = settings.user_data[static_cast<std::size_t>(i)].trimmed();
        QWidget* field = nullptr;
        if (i == 2) {
            // Stored with Windows line ends; edited with plain ones.
            auto* edit = new QPlainTextEdit(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            edit->setTabChangesFocus(true);
            // Three text lines high, plus 12 pixels for frame and margins.
            edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
            // A multi-line field has no length property: cut typed text.
            connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
                const QString t = edit->toPlainText();
                if (t.size() > max_length(2)) {
                    edit->setPlainText(t.left(max_length(2)));
                    edit->moveCursor(QTextCursor::End);
                }
            });
            field = edit;
        } else {
            auto* edit = new QLineEdit(value);
            edit->setMaxLength(max_length(i));
            field = edit;
        }
        field->setMinimumWidth(320);
        fields_[static_cast<std::size_t>(i)] = field;
        // Each row's label is the user data text of that index; the title uses index -1.
        form->addRow(txt(Txt::user_data, i), field);
    }
    layout->addLayout(form);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void frmUserData::store(UserSettings& settings) const
{
    for (int i = 0; i < 10; ++i) {
        QWidget* f = fields_[static_cast<std::size_t>(i)];
        QString text;
        // The kind of widget decides how the text is read: field 2 is the only multi-line one.
        if (auto* line = qobject_cast<QLineEdit*>(f)) text = line->text();
        // The limit applies after the conversion, so each line break counts as two characters.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(f)) text = plain->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // Trimmed, then cut to the field's maximum length.
        settings.user_data[static_cast<std::size_t>(i)] = text.trimmed().left(max_length(i));
    }
}

frmUnitsData::frmUnitsData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUnitsData"));
    setWindowTitle(QStringLiteral("Default Units"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox;
    auto* inner = new QVBoxLayout(box);
    metric_ = new QRadioButton(QStringLiteral("Metric Units"));
    imperial_ = new QRadioButton(QStringLiteral("Imperial Units"));
    // Metric is checked at each opening, whatever the stored setting.
    metric_->setChecked(true);
    inner->addWidget(metric_);
    inner->addWidget(imperial_);
    layout->addWidget(box);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setMinimumWidth(260);
}

// Imperial gives 1, anything else 0.
int frmUnitsData::measure_system() const { return imperial_->isChecked() ? 1 : 0; }

// A single "&" is dropped and "&&" becomes one "&"; a final lone "&" is dropped too. Example:
// "Save && &Quit" becomes "Save & Quit".
QString without_mnemonic(const QString& label)
{
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == QLatin1Char('&')) {
            if (i + 1 < label.size() && label[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += label[i];
    }
    return out;
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(without_mnemonic(txt(Txt::menu, 31)));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    picture_ = new QLabel;
    picture_->setPixmap(fan_picture(96));
    // The filter lets a click on the picture reload the versions.
    picture_->installEventFilter(this);
    top->addWidget(picture_, 0, Qt::AlignTop);
    auto* line = new QLabel(kAppTitle + QLatin1Char('\n') +
                            QStringLiteral("Ver. %1.%2.%3 - Build %4")
                                .arg(version_major())
                                .arg(version_minor())
                                .arg(version_revision())
                                .arg(build_comment()));
    line->setObjectName(QStringLiteral("version"));
    QFont f = line->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    line->setFont(f);
    top->addWidget(line, 1);
    layout->addLayout(top);
    // The archive versions are in sight from the start: a user asking
    // which data he works with should not have to find a hidden click.
    versions_heading_ = new QLabel(ui_text(UiText::archive_versions));
    layout->addWidget(versions_heading_);
    versions_ = new QPlainTextEdit;
    versions_->setReadOnly(true);
    versions_->setLineWrapMode(QPlainTextEdit::NoWrap);
    versions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    versions_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    versions_->setMinimumSize(420, 160);
    // Hidden until show_versions(), which showEvent calls at each opening.
    versions_->hide();
    versions_heading_->hide();
    layout->addWidget(versions_);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // The dialog's size follows the layout, so it grows when the versions appear and shrinks when
    // they are hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::show_versions()
{
    // The archive text comes with Windows line ends; they become plain ones before display and
    // measuring.
    const QString text =
        bridge().archive_version(g().settings.language).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    versions_->setPlainText(text);
    // Wide and high enough for every line, within the screen: no line is cut.
    const QFontMetrics fm(versions_->font());
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    // Example: 10 lines at 16 pixels of spacing give 176 pixels plus margins, with the widest line
    // plus margins as width. The margins are the frame and document margin on both sides, the
    // scroll bar's width and 8 pixels.
    const int margins = 2 * (versions_->frameWidth() + static_cast<int>(versions_->document()->documentMargin())) +
                        versions_->verticalScrollBar()->sizeHint().width() + 8;
    QSize want(widest + margins, fm.lineSpacing() * (static_cast<int>(lines.size()) + 1) + margins);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Within 80% of the screen; beyond that the scroll bars take over.
        want = want.boundedTo(screen->availableGeometry().size() * 0.8);
    }
    // Never below 420 by 160.
    versions_->setMinimumSize(want.expandedTo(QSize(420, 160)));
    versions_heading_->show();
    versions_->show();
}

void frmAbout::showEvent(QShowEvent* event)
{
    // done() hides the list, so each new opening loads it again.
    if (!versions_->isVisible()) show_versions();
    QDialog::showEvent(event);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // The press is consumed: the list is reloaded and the label gets no click.
    if (watched == picture_ && event->type() == QEvent::MouseButtonPress) {
        show_versions();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Hidden and cleared on every close, whatever the result, so the next show loads fresh text.
void frmAbout::done(int r)
{
    versions_heading_->hide();
    versions_->hide();
    versions_->clear();
    QDialog::done(r);
}

}  // namespace soral
