#pragma once

#include "common/RecordingSeam.h"
#include "common/SimDevice.h"
#include "shell/TMainForm.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// A main window started against a simulated device: its own settings store, profile folder,
// runtime folder (for the module lock) and engine-boots folder, and a recording message seam.
class MainFormFixture : public ::testing::Test
{
public:
    // The main window's menus and menu commands by their object names, and the page it shows
    // or is still closing (null when none), found among its children as a user's tools would.
    static QMenu* menu(TMainForm& form, const QString& name);
    static QAction* menuItem(TMainForm& form, const QString& name);
    static QDialog* openPage(TMainForm& form);

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator; fails the test when it does not come up.
    void startDevice(const QStringList& extraArgs = {});
    // Writes the device profile "<address>.cfg" pointing at the simulator's port.
    void writeProfile(const QString& address, const QByteArray& extraKeys = {}, int port = -1);
    void writeFile(const QString& relativePath, const QByteArray& text);

    TMainForm::Environment environment(const QStringList& parameters) const;
    std::unique_ptr<TMainForm> makeForm(const QStringList& parameters);
    // The usual command line for the simulated device.
    std::unique_ptr<TMainForm> makeDeviceForm();

    // Waits for the next completed poll with this outcome (0: answered; nonzero: failed).
    bool waitForPoll(TMainForm& form, bool answered, int timeoutMs);
    // Waits until the probe's first reads filled the cells (the firmware cell begins with "v").
    bool waitForCells(TMainForm& form, int timeoutMs = 8000);
    // Sets one object of the simulated device (an INTEGER) through a plain request.
    bool setDeviceInteger(const QString& oid, int value);

    QString profileFolder() const { return m_dir.path() + QStringLiteral("/profiles/"); }

    QTemporaryDir m_dir;
    SimDevice m_device;
    std::unique_ptr<ScopedRecordingSeam> m_seam;
    QByteArray m_savedRuntime;
};
