#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A read or write request (RRQ/WRQ) as it arrived on the listening socket:
// opcode, file name, 0, mode, 0, and possibly option pairs that are not used.
struct TFTPRequest
{
    int opcode = 0;     // 1 read, 2 write
    QByteArray rawName; // the file name bytes as sent
    QString fileName;   // the file name as text
    QString mode;       // the mode text (not examined: transfers are binary)
    bool nameTerminated = false;
    bool modeTerminated = false;

    bool wellFormed() const { return nameTerminated && modeTerminated; }

    // Parses a datagram; nothing for one shorter than 4 bytes or with another opcode.
    static std::optional<TFTPRequest> parse(const char* data, qint64 size);
};
