#pragma once

#include <memory>
#include <vector>

class DeRAVARequest2Edits;
class TMainForm;

// Reads the device's capability objects into the main window's cells through bound requests: rows 1
// to 19 once at start, rows 1 to 16 again at every re-read, row 20 when the Status menu opens. A
// failed read leaves its cell as it was and is not reported.
class CapabilityProbe
{
public:
    explicit CapabilityProbe(TMainForm& form);
    ~CapabilityProbe();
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

private:
    void refresh(DeRAVARequest2Edits& request);

    TMainForm& m_form;
    std::vector<std::unique_ptr<DeRAVARequest2Edits>> m_rows;
    std::unique_ptr<DeRAVARequest2Edits> m_clientInfoRead;
};
