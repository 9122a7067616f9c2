#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <memory>

class QDialog;

// The About box, laid out by the interface file "AboutWindow": the program's
// name and version.
class TQAboutController : public QObject
{
    Q_OBJECT

public:
    explicit TQAboutController(QObject *parent = nullptr);
    ~TQAboutController() override;

    void init();
    // The box, loaded from its interface file when first asked for.
    QDialog *window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    void windowDidLoad();
    void showWindow();

    QLabel *versionField() const { return m_versionField; }
    void setVersionField(QLabel *field) { m_versionField = field; }

private:
    std::unique_ptr<QDialog> m_window;
    QPointer<QLabel> m_versionField;
};
