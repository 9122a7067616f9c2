#pragma once

#include <QString>

// A style -> program record: the catalogue name of the program that draws one
// style of an element kind. The managers keep tables of these, one per kind.
class TQGraphicsStyleProgram
{
public:
    TQGraphicsStyleProgram() = default;
    virtual ~TQGraphicsStyleProgram() = default;

    void initWithName_andStyle(const QString &name, int style)
    {
        m_name = name;
        m_style = style;
    }

    int style() const { return m_style; }
    const QString &name() const { return m_name; }

private:
    int m_style = 0;
    QString m_name;
};
