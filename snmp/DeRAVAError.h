#pragma once

#include <QString>
#include <QtGlobal>

// Report of one request failure (or success) handed to status callbacks and completions.
struct DeRAVAError
{
    qint32 Code = 0;       // 0 success, negative failure code
    qint32 ErrorIndex = 0; // agent's error-index (asynchronous completions only)
    QString Message;       // message of Code at the time of the report
    QString AgentAddress;  // answering agent (asynchronous completions only)
    quint16 AgentPort = 0;
    bool Done = false; // asynchronous completions: the operation is over
    quint64 ErrorNumber =
        ~quint64(0); // request's ErrorCount after this report; all bits for success
};
