/*
 * Splits an RRQ or WRQ datagram into opcode, file name and mode without refusing malformed ones.
 * Missing terminators are recorded for wellFormed() to judge, and anything after the mode's zero
 * is ignored.
 */
#include "tftp/TFTPRequest.h"

#include <cstring>

std::optional<TFTPRequest> TFTPRequest::parse(const char* data, qint64 size)
{
    if (size < 4)
        return std::nullopt;
    // Big-endian: bytes 00 02 give 2.
    const int opcode =
        (static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1]);
    if (opcode != 1 && opcode != 2)
        return std::nullopt;

    TFTPRequest request;
    request.opcode = opcode;
    const char* end = data + size;
    const char* name = data + 2;
    const char* nameEnd = static_cast<const char*>(std::memchr(name, 0, end - name));
    request.nameTerminated = nameEnd != nullptr;
    // With no zero byte the name runs to the end of the datagram, and the mode stays empty and
    // unterminated.
    request.rawName = QByteArray(name, (nameEnd ? nameEnd : end) - name);
    request.fileName = QString::fromUtf8(request.rawName);
    if (nameEnd) {
        const char* mode = nameEnd + 1;
        const char* modeEnd = static_cast<const char*>(std::memchr(mode, 0, end - mode));
        request.modeTerminated = modeEnd != nullptr;
        request.mode = QString::fromLatin1(mode, (modeEnd ? modeEnd : end) - mode);
    }
    return request;
}
