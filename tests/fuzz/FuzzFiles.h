#pragma once

#include <QByteArray>
#include <QString>

// Files the readers under test take their input from: one scratch folder for the whole run,
// in memory where the system offers it.
namespace FuzzFiles {

// The scratch folder (created on first use, removed at exit).
QString folder();
// Writes bytes to a file of the scratch folder and returns its path.
QString write(const QString& name, const QByteArray& bytes);

} // namespace FuzzFiles
