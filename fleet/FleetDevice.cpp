#include "fleet/FleetDevice.h"

QString FleetDevice::fileName() const
{
    QString name = label;
    for (QChar& c : name) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        if (!keep)
            c = u'_';
    }
    return name;
}
