#pragma once

#include "fleet/StatusJob.h"

#include <QString>
#include <vector>

// `tarvoctl status` output: a table for people, JSON and CSV for scripts, and the
// OpenMetrics text format for Prometheus's textfile collector.
namespace StatusReport {

enum class Format
{
    Table,
    Json,
    Csv,
    OpenMetrics
};

// "table", "json", "csv", "openmetrics"; false for anything else.
bool ParseFormat(const QString& text, Format* format);
QString Render(const std::vector<DeviceStatus>& rows, Format format);

} // namespace StatusReport
