#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class DeRAVARequest2Edits;
class QLineEdit;
class QWidget;

// Reads the device's capability objects into the cells through bound requests: rows 1 to 19
// once at start, rows 1 to 16 again at every re-read, row 20 when the Status menu opens. A
// failed read leaves its cell as it was and is not reported.
class CapabilityProbe : public QObject
{
    Q_OBJECT

public:
    // owner: the window the requests belong to; cells: the hidden edits that hold the cells,
    // by cell name (every cell of the rows must be there).
    CapabilityProbe(QWidget& owner, QHash<QString, QLineEdit*> cells);
    ~CapabilityProbe() override;
    CapabilityProbe(const CapabilityProbe&) = delete;
    CapabilityProbe& operator=(const CapabilityProbe&) = delete;

    // Creates the requests of rows 1 to 19 and sends each right after it is set up.
    void Start();
    // Sends the reads of rows 1 to 16 again, in row order.
    void RefreshPeriodic();
    // Reads row 20 synchronously into "Ifclientinfosupported" (one request, made at the first
    // call and read again at later ones); true when the device answered.
    bool ReadClientInfoSupport();

    static constexpr int PeriodicRows = 16;

signals:
    // A read of the firmware cell has ended, answered or not.
    void firmwareReadEnded();

private:
    void refresh(DeRAVARequest2Edits& request);
    QLineEdit* cell(const QString& name) const;

    QWidget& m_owner;
    QHash<QString, QLineEdit*> m_cells;
    std::vector<std::unique_ptr<DeRAVARequest2Edits>> m_rows;
    std::unique_ptr<DeRAVARequest2Edits> m_clientInfoRead;
};
