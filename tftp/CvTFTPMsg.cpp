/*
 * Maps a CvTFTPStatus code to the fixed English text that CvTFTPMsg::statusText carries; the
 * header declares the codes and this switch gives each one its message.
 */
#include "tftp/CvTFTPMsg.h"

QString CvTFTPStatus::message(int code)
{
    // Each message starts with "(CvTFTP)", so the source of the text shows in any log or dialog
    // that displays it.
    switch (code) {
    case Success:
        return QStringLiteral("(CvTFTP) Success to transfer file.");
    case Transferring:
        return QStringLiteral("(CvTFTP) File is transferring...");
    case Connected:
        return QStringLiteral("(CvTFTP) A TFTP session is connected...");
    case Disconnected:
        return QStringLiteral("(CvTFTP) A TFTP session is disconnected...");
    case Undefined:
        return QStringLiteral("(CvTFTP) Undefined error:");
    case FileNotFound:
        return QStringLiteral("(CvTFTP) File not found!");
    case AccessViolation:
        return QStringLiteral("(CvTFTP) Access violation!");
    case DiskFull:
        return QStringLiteral("(CvTFTP) Disk full!");
    case BadOperation:
        return QStringLiteral("(CvTFTP) Bad operation!");
    case UnknownPort:
        return QStringLiteral("(CvTFTP) Unknown port!");
    case FileExists:
        return QStringLiteral("(CvTFTP) File already exist!");
    case NoSuchUser:
        return QStringLiteral("(CvTFTP) No such user!");
    case SocketOpenFailed:
        return QStringLiteral("(CvTFTP) Fail to open socket!Please check if the network is ready.");
    case SocketIoFailed:
        return QStringLiteral("(CvTFTP) Fail to send or receive socket packet!");
    case SocketNotReady:
        return QStringLiteral("(CvTFTP) Socket is not ready!");
    case BadPacket:
        return QStringLiteral("(CvTFTP) Bad packet!");
    case Timeout:
        return QStringLiteral("(CvTFTP) Timeout!");
    case Canceled:
        return QStringLiteral("(CvTFTP) Transfer has been canceled.");
    // Any code not listed gets an empty QString rather than a generic text; for example, 4 and
    // -1115 both give empty text.
    default:
        return {};
    }
}
