#pragma once

#include <QByteArray>

#include <initializer_list>

// The bytes of a record written out by hand: each value is one byte.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}
