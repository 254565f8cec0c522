#pragma once

#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure output for Qt texts and bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "hex " << b.toHex(' ').toStdString();
}

// Runs f and expects it to raise the layer's exception with the code and its catalog text.
inline ::testing::AssertionResult RaisesCode(int code, const std::function<void()>& f)
{
    try {
        f();
    } catch (const DeRAVAException& e) {
        if (e.code() != code)
            return ::testing::AssertionFailure() << "raised " << e.code() << " instead of " << code;
        if (e.message() != MessageOf(code))
            return ::testing::AssertionFailure() << "message " << e.what();
        return ::testing::AssertionSuccess();
    } catch (...) {
        return ::testing::AssertionFailure() << "raised another exception";
    }
    return ::testing::AssertionFailure() << "raised nothing, expected " << code;
}
