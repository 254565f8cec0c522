/*
 * Initialises the process-wide SNMP layer in a fixed order: it creates the completion processor on
 * the user-interface thread, starts the engine, advances the persisted SNMPv3 engine-boots counter
 * and gives it to the engine, resets the request defaults, then enables completion delivery. Any
 * failing step throws through fail before the later steps run, so the ready flag stays false.
 */
#include "snmp/SnmpSession.h"

#include "snmp/DeRAVAException.h"
#include "snmp/ErrorCatalog.h"
#include "snmp/ErrorCode.h"
#include "snmp/SnmpBootCounter.h"
#include "snmp/SnmpEngine.h"
#include "snmp/SnmpEventProcessor.h"

DeRAVADevice DefaultDevice;
DeRAVAScope DefaultScope;
DeRAVASecurity DefaultSecurity;
qint32 DefaultTimeout = 0;

namespace {
bool g_ready = false;

[[noreturn]] void fail(int code)
{
    throw DeRAVAException(code, MessageOf(code));
}
} // namespace

void InitSnmpSession(const QString& directory)
{
    // The processor must exist on the user-interface thread before any completion.
    SnmpEventProcessor& processor = SnmpEventProcessor::instance();

    if (!SnmpEngine::instance().start())
        fail(ErrorCode::CannotCreateSession);

    const QString path = SnmpBootCounter::filePath(directory);
    const QString engineId = QString::fromLatin1(BootCounterEngineId);
    qint64 boots = 0;
    if (SnmpBootCounter::read(path, engineId, boots) == SnmpBootCounter::ReadFailed)
        fail(ErrorCode::CannotLoadEngineBoots);
    // Keeps boots within a 31-bit positive range: a stored 5 becomes 6, while a stored 0x7ffffffe
    // wraps to 1. If the read leaves boots untouched, 1 is saved.
    boots = boots >= 0x7ffffffe ? 1 : boots + 1;
    if (!SnmpBootCounter::save(path, engineId, boots))
        fail(ErrorCode::CannotSaveEngineBoots);

    SnmpEngine::instance().setLocalEngine(QByteArray(BootCounterEngineId), static_cast<int>(boots));

    DefaultSecurity = DeRAVASecurity{};
    DefaultSecurity.Version = 0;
    DefaultSecurity.ReadCommunity = QStringLiteral("kestra");
    DefaultSecurity.WriteCommunity = QStringLiteral("morelle");
    DefaultSecurity.SecurityModel = 1;
    DefaultSecurity.SecurityLevel = 1;
    DefaultSecurity.AuthProtocol = 1;
    DefaultSecurity.PrivProtocol = 1;
    DefaultDevice = DeRAVADevice{QStringLiteral("127.0.0.1"), 161};
    DefaultScope = DeRAVAScope{};
    DefaultTimeout = 100;

    // Comes after the defaults are set, so completions queued meanwhile see them.
    processor.setEnabled(true);
    g_ready = true;
}

bool IsSnmpSessionReady()
{
    return g_ready;
}
