/*
 * Builds a main window against a simulated device inside one temporary folder. SetUp makes the
 * profiles and run folders, points XDG_RUNTIME_DIR at run, writes settings.ini naming the profile
 * folder and installs a recording message seam; TearDown undoes these. Tests then start the
 * simulator, write a profile with its port, and create the form through environment, whose
 * settings, program and boots paths all lie in that folder. The wait helpers watch the form's poll
 * signal and cells, and setDeviceInteger writes to the simulator through a standalone SNMP set.
 */
#include "common/MainFormFixture.h"

#include "shell/TAboutForm.h"
#include "snmp/DeRAVARequest.h"
#include "snmp/SnmpSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

void MainFormFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("profiles"));
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    // A null saved value means the variable was unset, so TearDown unsets it again instead of
    // setting it empty.
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", (m_dir.path() + QStringLiteral("/run")).toUtf8());
    writeFile(QStringLiteral("settings.ini"),
              "[SOFTWARE\\Corvane\\Orvix5.1\\MibFile]\nPath=" + profileFolder().toUtf8() + "\n");
    m_seam = std::make_unique<ScopedRecordingSeam>();
}

void MainFormFixture::TearDown()
{
    m_seam.reset();
    m_device.stop();
    if (m_savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
}

void MainFormFixture::startDevice(const QStringList& extraArgs)
{
    ASSERT_TRUE(m_device.start(extraArgs)) << m_device.error().toStdString();
}

void MainFormFixture::writeFile(const QString& relativePath, const QByteArray& text)
{
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void MainFormFixture::writeProfile(const QString& address, const QByteArray& extraKeys, int port)
{
    const int agentPort = port >= 0 ? port : m_device.port();
    writeFile(QStringLiteral("profiles/") + address + QStringLiteral(".cfg"),
              "[Program Information]\nAgentPort=" + QByteArray::number(agentPort) +
                  "\nVersion=0\nSecurityModel=1\n" + extraKeys);
}

TMainForm::Environment MainFormFixture::environment(const QStringList& parameters) const
{
    TMainForm::Environment env;
    env.parameters = parameters;
    env.settingsPath = m_dir.filePath(QStringLiteral("settings.ini"));
    env.programDirectory = m_dir.path();
    env.bootsDirectory = m_dir.path();
    return env;
}

std::unique_ptr<TMainForm> MainFormFixture::makeForm(const QStringList& parameters)
{
    return std::make_unique<TMainForm>(environment(parameters));
}

std::unique_ptr<TMainForm> MainFormFixture::makeDeviceForm()
{
    // The /R and /W communities match the read and write communities that setDeviceInteger uses.
    writeProfile(QStringLiteral("127.0.0.1"));
    return makeForm(
        {QStringLiteral("/I127.0.0.1"), QStringLiteral("/Rkestra"), QStringLiteral("/Wmorelle")});
}

bool MainFormFixture::waitForPoll(TMainForm& form, bool answered, int timeoutMs)
{
    QSignalSpy spy(&form, &TMainForm::pollCompleted);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Each wait is bounded by the time left, at least 1 ms; polls with the other outcome are
        // cleared so that only new ones are checked, and an outcome of 0 counts as answered.
        if (spy.wait(std::max<qint64>(1, timeoutMs - timer.elapsed()))) {
            for (const auto& args : spy) {
                if ((args.at(0).toInt() == 0) == answered)
                    return true;
            }
            spy.clear();
        }
    }
    return false;
}

bool MainFormFixture::waitForCells(TMainForm& form, int timeoutMs)
{
    return QTest::qWaitFor(
        [&form] {
            // The firmware cell is checked first, before the rest of the cells are looked at.
            if (!form.cell(QStringLiteral("Ed_FwVer")).startsWith(QLatin1Char('v')))
                return false;
            // Every cell of the start-up reads (all but the Status menu's own).
            const QStringList& names = TMainForm::CellNames();
            for (qsizetype i = 0; i + 1 < names.size(); ++i) {
                if (form.cell(names[i]).isEmpty())
                    return false;
            }
            return true;
        },
        timeoutMs);
}

bool MainFormFixture::setDeviceInteger(const QString& oid, int value)
{
    const QByteArray oidText = oid.toLatin1();
    // A one-entry table ended by a null entry; it holds oidText's raw buffer, so oidText must
    // outlive the request.
    const SnmpVarDesc table[] = {{oidText.constData(), "x", 2, SnmpAccess::ReadWrite}, {nullptr}};
    DeRAVARequest request;
    request.Device.Port = m_device.port();
    request.Device.Address = QStringLiteral("127.0.0.1");
    request.Security.Version = 0;
    request.Security.ReadCommunity = QStringLiteral("kestra");
    request.Security.WriteCommunity = QStringLiteral("morelle");
    request.VarList.Assign(DeRAVAVarList(table, SnmpListKind::Scalars, 0));
    request.VarList.Item(0).Value = QString::number(value);
    bool ok = true;
    // ok starts true and is read back after Set; false means the set failed.
    request.Set(ok);
    return ok;
}

QMenu* MainFormFixture::menu(TMainForm& form, const QString& name)
{
    return form.findChild<QMenu*>(name);
}

QAction* MainFormFixture::menuItem(TMainForm& form, const QString& name)
{
    return form.findChild<QAction*>(name);
}

QDialog* MainFormFixture::openPage(TMainForm& form)
{
    // Pages are the main window's own dialogs; the About box is the one that is no page.
    for (QDialog* dialog : form.findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children are searched, so dialogs owned by a page are not found; the first
        // dialog that is not the About box is returned.
        if (!qobject_cast<TAboutForm*>(dialog))
            return dialog;
    }
    return nullptr;
}
