#pragma once

#include <QString>
#include <QStringList>

// The channel lists the device gives for its radio ("1 2 3 ... 11"): channels separated by
// blanks, where a run of blanks separates just as one does.
namespace ChannelList {

QStringList Parse(const QString& list);

} // namespace ChannelList
