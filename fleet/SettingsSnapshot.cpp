#include "fleet/SettingsSnapshot.h"

#include "device/DeviceCatalog.h"

#include <QCryptographicHash>
#include <algorithm>
#include <map>

using DeviceCatalog::Variable;

namespace {
// Which catalog variables a snapshot asks, and how: the same for every device, so found once.
struct Layout
{
    std::vector<std::vector<const void*>> chunks; // catalog variables per request
    std::vector<SettingsSnapshot::TableColumns> tables;
};

const Layout& layout()
{
    static const Layout built = [] {
        Layout l;
        std::vector<const void*> chunk;
        std::map<const DeviceCatalog::Table*, size_t> tables;
        for (const Variable& v : DeviceCatalog::Variables()) {
            if (!v.setting)
                continue;
            if (v.column) {
                const auto [at, added] = tables.emplace(v.table, l.tables.size());
                if (added)
                    l.tables.push_back(SettingsSnapshot::TableColumns{v.table, {}});
                int i = 0;
                for (const SnmpVarDesc* d = v.table->table; d->Oid; ++d, ++i) {
                    if (v.oid == QLatin1String(d->Oid))
                        l.tables[at->second].columns.emplace_back(i, &v);
                }
                continue;
            }
            chunk.push_back(&v);
            if (int(chunk.size()) == SettingsSnapshot::kChunk) {
                l.chunks.push_back(chunk);
                chunk.clear();
            }
        }
        if (!chunk.empty())
            l.chunks.push_back(chunk);
        return l;
    }();
    return built;
}
} // namespace

SettingsSnapshot::SettingsSnapshot(DeviceQuery& query, bool withSecrets, QObject* parent)
    : QObject(parent), m_query(query), m_withSecrets(withSecrets), m_chunks(layout().chunks),
      m_tables(layout().tables)
{
}

QString SettingsSnapshot::Digest(const QString& key, const QString& value)
{
    // Keyed by the setting's name, so that equal secrets of two settings do not look alike.
    const QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("tarvoctl:") + key + QLatin1Char(':') + value).toUtf8(),
        QCryptographicHash::Sha256);
    return QStringLiteral("sha256:") + QString::fromLatin1(digest.toHex());
}

void SettingsSnapshot::read(Done done)
{
    m_done = std::move(done);
    m_chunk = 0;
    m_table = 0;
    m_lines.clear();
    nextChunk();
}

void SettingsSnapshot::add(const QString& key, const QString& value, bool secret)
{
    QString text;
    if (secret && !m_withSecrets && !value.isEmpty()) {
        text = Digest(key, value);
    } else {
        // One line a setting: backslashes and line ends are escaped.
        text.reserve(value.size());
        for (const QChar c : value) {
            if (c == QLatin1Char('\\'))
                text += QLatin1String("\\\\");
            else if (c == QLatin1Char('\n'))
                text += QLatin1String("\\n");
            else if (c == QLatin1Char('\r'))
                text += QLatin1String("\\r");
            else
                text += c;
        }
    }
    m_lines.emplace_back(key, key + QStringLiteral(" = ") + text);
}

void SettingsSnapshot::nextChunk()
{
    if (m_chunk >= m_chunks.size())
        return nextTable();
    const auto& chunk = m_chunks[m_chunk];
    std::vector<std::pair<const SnmpVarDesc*, QString>> items;
    for (const void* p : chunk) {
        const auto* v = static_cast<const Variable*>(p);
        items.emplace_back(v->desc, v->oid);
    }
    m_query.getPresent(DeviceQuery::InstanceList(items),
                       [this](const DeviceQuery::Outcome& outcome, const DeRAVAVarList& answer) {
                           if (!outcome.ok())
                               return m_done(outcome, QString());
                           // What the device lacks is left out.
                           const auto& chunk = m_chunks[m_chunk];
                           for (size_t i = 0; i < chunk.size() && int(i) < answer.Count(); ++i) {
                               if (outcome.absent.contains(int(i)))
                                   continue;
                               const auto* v = static_cast<const Variable*>(chunk[i]);
                               add(v->key(), answer.Item(int(i)).Value, v->secret);
                           }
                           ++m_chunk;
                           nextChunk();
                       });
}

void SettingsSnapshot::nextTable()
{
    if (m_table >= m_tables.size()) {
        // Sorted by name; a name read twice keeps its last value.
        std::stable_sort(m_lines.begin(), m_lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        qsizetype size = 0;
        for (const auto& line : m_lines)
            size += line.second.size() + 1;
        QString text;
        text.reserve(size);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (i + 1 < m_lines.size() && m_lines[i + 1].first == m_lines[i].first)
                continue;
            text += m_lines[i].second;
            text += QLatin1Char('\n');
        }
        m_lines.clear();
        return m_done(DeviceQuery::Outcome{}, text);
    }
    const TableColumns& columns = m_tables[m_table];
    const auto* table = static_cast<const DeviceCatalog::Table*>(columns.table);
    m_query.walk(table->table, table->keyCount,
                 [this, table, &columns](const DeviceQuery::Outcome& outcome,
                                         const QList<QStringList>& rows) {
                     if (!outcome.ok())
                         return m_done(outcome, QString());
                     for (const QStringList& row : rows) {
                         QStringList keys;
                         for (int k = 0; k < table->keyCount && k < row.size(); ++k)
                             keys << row[k];
                         const QString index = keys.join(QLatin1Char('.'));
                         // Only the columns the catalog counts as settings.
                         for (const auto& [i, p] : columns.columns) {
                             const auto* v = static_cast<const Variable*>(p);
                             if (i < row.size())
                                 add(v->name + QLatin1Char('.') + index, row[i], v->secret);
                         }
                     }
                     ++m_table;
                     nextTable();
                 });
}
