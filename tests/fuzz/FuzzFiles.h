#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files the readers under test take their input from: one scratch folder per process, in
// memory where the system offers it.
namespace FuzzFiles {

// The scratch folder (created on first use; left behind by the process, removed by the next
// fuzz process that starts after this one ended).
QString folder();
// Writes bytes to a file of the scratch folder and returns its path.
QString write(const QString& name, const QByteArray& bytes);

enum class Entries
{
    All,      // every entry
    FilesOnly // no folders
};
// The names in a folder, hidden ones included, sorted, without "." and "..": a plain read of
// the folder, as targets that check a folder after every input need it cheaply.
QStringList entries(const QString& folder, Entries which = Entries::All);

} // namespace FuzzFiles
