// The shell's small windows: splash, language, user data, default units,
// About, and the wait window shown while the archive installer runs.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTextEdit;

namespace soral {

struct UserSettings;

// A drawn picture of a fan wheel: the splash, About and main window use it.
QPixmap fan_picture(int size);

void centre_window(QWidget* w);

// Centres `w` on the screen and shows it: a modal dialog returns its result
// when it closes; anything else is shown (application-modal when asked) and
// 0 returned at once.
int open_centred(QWidget* w, bool modal);

// Asks where to export a chart: a PNG, SVG or CSV file, proposed as `base`
// (the fan and the report) in the current folder. Empty when the user
// cancels; a name without a known suffix gets the chosen filter's.
QString ask_chart_file(QWidget* parent, const QString& base);

// Shown while the program starts; a key press or a click closes it.
class Splash : public QWidget {
public:
    Splash();

protected:
    void keyPressEvent(QKeyEvent*) override { close(); }
    void mousePressEvent(QMouseEvent*) override { close(); }
};

class InstallWait : public QWidget {
public:
    InstallWait();
};

// frmLanguage. Choosing an option sets the language at once; closing without
// a choice gives English.
class frmLanguage : public QDialog {
public:
    frmLanguage(int current, bool custom_available, QWidget* parent = nullptr);
    // 1..6: the option chosen, English when none.
    int language() const;
    QRadioButton* option(int language) const { return options_[static_cast<std::size_t>(language - 1)]; }

private:
    std::array<QRadioButton*, 6> options_{};
};

// frmUserData: the ten user data fields; OK stores them trimmed.
class frmUserData : public QDialog {
public:
    frmUserData(const UserSettings& settings, QWidget* parent = nullptr);
    void store(UserSettings& settings) const;
    QWidget* field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    static int max_length(int i);

private:
    std::array<QWidget*, 10> fields_{};
};

// frmUnitsData: metric (chosen at opening) or imperial units.
class frmUnitsData : public QDialog {
public:
    explicit frmUnitsData(QWidget* parent = nullptr);
    int measure_system() const;  // 0 metric, 1 U.S. customary
    QRadioButton* imperial_option() const { return imperial_; }

private:
    QRadioButton* metric_ = nullptr;
    QRadioButton* imperial_ = nullptr;
};

// frmAbout: title from the About menu label without its "&". A click on the
// picture shows the archive versions.
class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);
    void show_versions();
    QPlainTextEdit* versions() const { return versions_; }
    QLabel* picture() const { return picture_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    QLabel* picture_ = nullptr;
    QLabel* versions_heading_ = nullptr;
    QPlainTextEdit* versions_ = nullptr;
};

// "&about Soral" -> "about Soral": mnemonic marks removed, "&&" kept as "&".
QString without_mnemonic(const QString& label);

}  // namespace soral
