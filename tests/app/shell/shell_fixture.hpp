// Test helpers: a throw-away working directory with a data folder, and a
// start-up UI that answers from a script and records what it was asked.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/startup.hpp"

namespace soral::test {

class WorkDir {
public:
    explicit WorkDir(const QString& data_folder = QStringLiteral("TALVERO_IT"))
        : previous_(QDir::currentPath())
    {
        QDir(dir_.path()).mkdir(data_folder);
        data_ = dir_.path() + QLatin1Char('/') + data_folder;
        QDir::setCurrent(dir_.path());
        g() = Global{};
        g().start_dir = dir_.path();
        g().data_dir = data_;
    }
    ~WorkDir() { QDir::setCurrent(previous_); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    QString path() const { return dir_.path(); }
    QString data() const { return data_; }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        QFile f(dir_.path() + QLatin1Char('/') + relative);
        QDir().mkpath(QFileInfo(f).absolutePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void write_data(const QString& name, const QByteArray& bytes) const
    {
        write(QFileInfo(data_).fileName() + QLatin1Char('/') + name, bytes);
    }
    // A .PRD file: two header records, then one per model.
    void write_prd(const QString& code, const QList<QPair<QByteArray, QByteArray>>& models) const
    {
        QByteArray bytes = QByteArray(30, 'H') + QByteArray(30, 'H');
        for (const auto& [name, number] : models)
            bytes += name.leftJustified(20, ' ', true) + number.leftJustified(10, ' ', true);
        write_data(code + QStringLiteral(".PRD"), bytes);
    }
    QByteArray read(const QString& relative) const
    {
        QFile f(dir_.path() + QLatin1Char('/') + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString previous_;
    QTemporaryDir dir_;
    QString data_;
};

// Answers the start-up questions from fixed values and logs every call.
class ScriptedUi : public StartupUi {
public:
    int language = 2;
    QString company;
    int units = 0;
    bool answer = false;
    QStringList calls;  // "language", "user", "units", "ask", "message"
    QList<QPair<QString, QString>> shown;  // title, text of every message
    int language_preselected = -1;
    bool custom_offered = false;

    void message(const QString& title, const QString& text) override
    {
        calls << QStringLiteral("message");
        shown.append({title, text});
    }
    bool ask(const QString& title, const QString& text) override
    {
        calls << QStringLiteral("ask");
        shown.append({title, text});
        return answer;
    }
    int ask_language(int current, bool custom_available) override
    {
        calls << QStringLiteral("language");
        language_preselected = current;
        custom_offered = custom_available;
        return language;
    }
    void ask_user_data(UserSettings& s) override
    {
        calls << QStringLiteral("user");
        s.user_data[0] = company;
    }
    int ask_default_units() override
    {
        calls << QStringLiteral("units");
        return units;
    }
};

// Installs itself as the program's message sink for its lifetime.
class CapturedMessages : public ScriptedUi {
public:
    CapturedMessages() { set_messages(this); }
    ~CapturedMessages() override { set_messages(nullptr); }
};

}  // namespace soral::test
