#pragma once

#include <QString>

// Folder and file names as the platform writes them: "\" is accepted as well as "/".

// The path with every "\" turned into "/".
QString NormalizeSeparators(const QString& path);

// name alone when folder is empty; folder and name joined directly when folder ends with a
// separator; otherwise folder, "/" and name.
QString JoinPath(const QString& folder, const QString& name);
