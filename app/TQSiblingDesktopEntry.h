#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The launcher of an installed program: its desktop file (the "[Desktop
// Entry]" group of Name, Exec and Icon) and the command it runs for a file.
class TQSiblingDesktopEntry
{
public:
    static std::optional<TQSiblingDesktopEntry> entryAtPath(const QString &path);

    QString path() const { return m_path; }
    QString name() const { return m_name; }
    QString icon() const { return m_icon; }

    // The program and its arguments for opening one local file: the Exec
    // line split as a desktop file quotes it, its file and URL field codes
    // replaced by the file (appended when it names none). Never passed
    // through a shell. Empty when the entry has no usable Exec line.
    QStringList commandForFile(const QString &filePath) const;

private:
    QString m_path;
    QString m_name;
    QString m_exec;
    QString m_icon;
};
