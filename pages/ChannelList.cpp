/*
 * Splits on runs of whitespace and drops empty pieces, so " 1  2 " gives "1" and "2".
 */
#include "pages/ChannelList.h"

#include <QRegularExpression>

namespace ChannelList {

QStringList Parse(const QString& list)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return list.split(blanks, Qt::SkipEmptyParts);
}

} // namespace ChannelList
