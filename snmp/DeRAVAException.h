#pragma once

#include <QString>
#include <exception>
#include <string>

// The one exception type of the SNMP layer and the binding: a message and its code.
class DeRAVAException : public std::exception
{
public:
    DeRAVAException(int code, QString message)
        : m_code(code), m_message(std::move(message)), m_utf8(m_message.toStdString())
    {
    }

    int code() const noexcept { return m_code; }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    int m_code;
    QString m_message;
    std::string m_utf8;
};
