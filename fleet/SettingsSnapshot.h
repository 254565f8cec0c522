#pragma once

#include "fleet/DeviceQuery.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Every readable setting of a device's private MIB that the pages bind, read by the pages'
// names: "name.instance = value" lines, sorted, so that a change reads as a one-line
// difference even where the device's own file format is opaque. Keys, pass phrases and
// passwords are written as a digest unless secrets are wanted.
class SettingsSnapshot : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const DeviceQuery::Outcome& outcome, const QString& text)>;

    // Variables per request.
    static constexpr int kChunk = 48;

    SettingsSnapshot(DeviceQuery& query, bool withSecrets, QObject* parent = nullptr);

    void read(Done done);

    // The digest that stands for a secret value in the snapshot.
    static QString Digest(const QString& key, const QString& value);

    // Catalog tables with setting columns, and those columns: position in the table's
    // variables and catalog variable.
    struct TableColumns
    {
        const void* table;
        std::vector<std::pair<int, const void*>> columns;
    };

private:
    void askChunk(size_t index);
    void askTable(size_t index);
    // One request answered: the snapshot ends at the first failure or the last answer.
    void answered(const DeviceQuery::Outcome& outcome);
    // request: the place of the request that read it among the snapshot's requests.
    void add(int request, const QString& key, const QString& value, bool secret);

    DeviceQuery& m_query;
    bool m_withSecrets;
    Done m_done;
    const std::vector<std::vector<const void*>>& m_chunks; // catalog variables per request
    const std::vector<TableColumns>& m_tables;
    size_t m_pending = 0; // requests not yet answered
    bool m_failed = false;
    struct Line
    {
        QString key;
        int request;
        QString text;
    };
    std::vector<Line> m_lines; // in the order answered
};
