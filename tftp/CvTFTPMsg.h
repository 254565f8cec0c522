#pragma once

#include <QString>

// Status codes of the TFTP server. Codes -1101 to -1108 mirror the TFTP error codes
// 0 to 7 (code = -1101 - TFTP error code).
namespace CvTFTPStatus {
constexpr int Success = 3;
constexpr int Transferring = 2;
constexpr int Connected = 1;
constexpr int Disconnected = 0;
constexpr int Undefined = -1101;
constexpr int FileNotFound = -1102;
constexpr int AccessViolation = -1103;
constexpr int DiskFull = -1104;
constexpr int BadOperation = -1105;
constexpr int UnknownPort = -1106;
constexpr int FileExists = -1107;
constexpr int NoSuchUser = -1108;
constexpr int SocketOpenFailed = -1109;
constexpr int SocketIoFailed = -1110;
constexpr int SocketNotReady = -1111;
constexpr int BadPacket = -1112;
constexpr int Timeout = -1113;
constexpr int Canceled = -1114;

// The fixed message of a status code; empty for a code outside the table.
QString message(int code);
} // namespace CvTFTPStatus

// The record the server fills for each request and that a session reports to the observer.
struct CvTFTPMsg
{
    enum Request
    {
        ReadRequest = 1,
        WriteRequest = 2
    };

    int status = CvTFTPStatus::SocketNotReady;
    QString statusText = CvTFTPStatus::message(CvTFTPStatus::SocketNotReady);
    int request = ReadRequest;
    QString mode = QStringLiteral("octet");
    QString clientAddress = QStringLiteral("0.0.0.0");
    QString serverAddress = QStringLiteral("127.0.0.1");
    int serverPort = 69;
    QString text;
    QString fileName;
    qint64 bytes = 0;
    int lastBlockSize = -1;
    int clientPort = 0;
    int sessionNumber = -1;
    int reserved = 0;
    int timeout = 1000;   // per-block wait in units of 10 ms
    int tries = 0;        // DATA sends of the current block
    int announcement = 0; // the per-device announcement the request named (0: none)
};
